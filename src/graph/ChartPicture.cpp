#include "graph/ChartPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include "base/AtomicSave.h"

namespace {

/// Pictures are drawn at the screen's usual 96 dots per inch: the chart's fonts are sized
/// for it, and a device of another resolution would draw its texts at another scale.
constexpr int kDpi = 96;

/// The chart's panel brush, which QCustomPlot keeps to itself; read through a member
/// pointer named in a derived class, which C++ permits for protected members.
struct PanelBrush : QCustomPlot {
  static QBrush of(const QCustomPlot& chart) { return chart.*(&PanelBrush::mBackgroundBrush); }
};

/// Swaps the chart's panel for the picture's and back, and lays the chart out again for
/// the screen afterwards (drawing at another size moved its axes).
class PanelSwap {
 public:
  PanelSwap(QCustomPlot* chart, const QColor& panel) : chart_(chart), saved_(PanelBrush::of(*chart)) {
    chart_->setBackground(QBrush(panel.isValid() ? panel : QColor(Qt::white)));
  }
  ~PanelSwap() {
    chart_->setBackground(saved_);
    chart_->replot(QCustomPlot::rpQueuedReplot);
  }
  PanelSwap(const PanelSwap&) = delete;
  PanelSwap& operator=(const PanelSwap&) = delete;

 private:
  QCustomPlot* chart_;
  QBrush saved_;
};

QSize sizeOr(QCustomPlot* chart, QSize size) { return size.isValid() && !size.isEmpty() ? size : chart->size(); }

QColor toQColor(BgrColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

/// The legend's entries laid out in rows across width: each row's entries with their left edges.
struct LegendRow {
  std::vector<std::pair<int, const PictureCaption::Entry*>> entries;
};
constexpr int kSwatch = 18;   ///< the length of an entry's line sample
constexpr int kGap = 4;       ///< between a sample and its title
constexpr int kSpacing = 14;  ///< between entries of a row
constexpr int kMargin = 6;    ///< around the bands
constexpr int kKeyCell = 6;   ///< width of one line's colour in the key

std::vector<LegendRow> legendRows(const PictureCaption& caption, const QFontMetrics& metrics, int width) {
  std::vector<LegendRow> rows;
  int x = kMargin;
  for (const PictureCaption::Entry& entry : caption.entries) {
    const int w = kSwatch + kGap + metrics.horizontalAdvance(entry.title);
    if (rows.empty() || (x > kMargin && x + w > width - kMargin)) {
      rows.emplace_back();
      x = kMargin;
    }
    rows.back().entries.emplace_back(x, &entry);
    x += w + kSpacing;
  }
  return rows;
}

/// Draws the chart at size, with the caption's title above it and its legend below, all
/// within size. A picture too small to hold both bands and a chart gets the chart alone.
void paintCaptioned(QCPPainter& painter, QCustomPlot* chart, QSize size, const PictureCaption& caption) {
  const int width = size.width();
  QFont titleFont = chart->font();
  titleFont.setBold(true);
  const QFont legendFont = chart->font();
  const QFontMetrics titleMetrics(titleFont, painter.device());
  const QFontMetrics legendMetrics(legendFont, painter.device());
  const int top = caption.title.isEmpty() ? 0 : titleMetrics.height() + 2 * kMargin;
  const std::vector<LegendRow> rows = legendRows(caption, legendMetrics, width);
  const int lines = static_cast<int>(rows.size()) + (caption.key.empty() ? 0 : 1);
  const int bottom = lines == 0 ? 0 : lines * (legendMetrics.height() + 2) + kMargin;
  const int chartHeight = size.height() - top - bottom;
  if (chartHeight < size.height() / 2) {
    chart->toPainter(&painter, width, size.height());
    return;
  }
  // The bands take the panel of the chart they frame.
  painter.fillRect(QRect(QPoint(0, 0), size), PanelBrush::of(*chart));
  painter.setPen(Qt::black);
  if (top > 0) {
    painter.setFont(titleFont);
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(caption.title, Qt::ElideRight, width - 2 * kMargin));
  }
  painter.save();
  painter.translate(0, top);
  chart->toPainter(&painter, width, chartHeight);
  painter.restore();
  painter.setFont(legendFont);
  const int rowHeight = legendMetrics.height() + 2;
  int y = top + chartHeight + kMargin / 2;
  for (const LegendRow& row : rows) {
    for (const auto& [x, entry] : row.entries) {
      painter.setPen(QPen(toQColor(entry->colour), 2));
      painter.drawLine(QLineF(x, y + rowHeight / 2.0, x + kSwatch, y + rowHeight / 2.0));
      painter.setPen(Qt::black);
      painter.drawText(QRect(x + kSwatch + kGap, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, entry->title);
    }
    y += rowHeight;
  }
  if (!caption.key.empty()) {
    // The key: each line's colour in order, narrowed to leave room for the range's text.
    const int textWidth = legendMetrics.horizontalAdvance(caption.rangeText);
    const int cells = static_cast<int>(caption.key.size());
    const int cell = std::max(1, std::min(kKeyCell, (width - 3 * kMargin - textWidth) / std::max(1, cells)));
    for (int i = 0; i < cells; ++i)
      painter.fillRect(QRect(kMargin + i * cell, y + 2, cell, rowHeight - 4), toQColor(caption.key[i]));
    painter.setPen(Qt::black);
    painter.drawText(QRect(2 * kMargin + cells * cell, y, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     caption.rangeText);
  }
}

/// Draws the chart at size onto a vector device whose area is size at kDpi.
bool paintVector(QCustomPlot* chart, QPaintDevice* device, QSize size, const PictureCaption& caption) {
  QCPPainter painter;
  if (!painter.begin(device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  if (caption.isEmpty())
    chart->toPainter(&painter, size.width(), size.height());
  else
    paintCaptioned(painter, chart, size, caption);
  return painter.end();
}

}  // namespace

std::optional<ChartPicture::Format> ChartPicture::formatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png")) return Format::Png;
  if (suffix == QLatin1String("svg")) return Format::Svg;
  if (suffix == QLatin1String("pdf")) return Format::Pdf;
  return std::nullopt;
}

QPicture ChartPicture::record(QCustomPlot* chart, QSize size, const PictureCaption& caption) {
  size = sizeOr(chart, size);
  QPicture picture;
  const PanelSwap white(chart, Qt::white);
  paintVector(chart, &picture, size, caption);
  picture.setBoundingRect(QRect(QPoint(0, 0), size));
  return picture;
}

void ChartPicture::draw(QPainter& painter, const QPicture& picture, QSize size, const QRectF& target) {
  if (size.isEmpty() || target.isEmpty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / size.width(), target.height() / size.height());
  painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

QString ChartPicture::cannotWriteText(const QString& fileName, const QString& reason) {
  const QString text = QStringLiteral("Не удалось записать файл ") + fileName;
  return reason.isEmpty() ? text : text + QStringLiteral(" (") + reason + QLatin1Char(')');
}

QString ChartPicture::unknownFormatText(const QString& fileName) {
  return QStringLiteral("Неизвестный формат рисунка: ") + fileName +
         QStringLiteral(" (нужно расширение .png, .svg или .pdf)");
}

QString ChartPicture::save(QCustomPlot* chart, const QString& fileName, QSize size, const QColor& background,
                           const PictureCaption& caption) {
  const auto format = formatOf(fileName);
  if (!format) return unknownFormatText(fileName);
  size = sizeOr(chart, size);
  // Drawn into memory first: the writers do not all notice a short write, and the file is
  // then replaced only by a whole picture.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    const PanelSwap panel(chart, background);
    switch (*format) {
      case Format::Png: {
        QImage image;
        if (caption.isEmpty()) {
          image = chart->toPixmap(size.width(), size.height()).toImage();
        } else {
          image = QImage(size, QImage::Format_RGB32);
          image.fill(Qt::white);
          QCPPainter painter(&image);
          paintCaptioned(painter, chart, size, caption);
        }
        drawn = !image.isNull() && image.save(&buffer, "PNG");
        break;
      }
      case Format::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(kDpi);
        svg.setTitle(chart->window()->windowTitle());
        drawn = paintVector(chart, &svg, size, caption);
        break;
      }
      case Format::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / kDpi, size.height() * 72.0 / kDpi), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setCreator(QStringLiteral("Tundrabase"));
        drawn = paintVector(chart, &pdf, size, caption);
        break;
      }
    }
  }
  buffer.close();
  if (!drawn || bytes.isEmpty()) return cannotWriteText(fileName);
  QString reason;
  if (!SaveFileAtomically(fileName, bytes, &reason)) return cannotWriteText(fileName, reason);
  return {};
}
