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

/// Draws the chart at size onto a vector device whose area is size at kDpi.
bool paintVector(QCustomPlot* chart, QPaintDevice* device, QSize size) {
  QCPPainter painter;
  if (!painter.begin(device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  chart->toPainter(&painter, size.width(), size.height());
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

QPicture ChartPicture::record(QCustomPlot* chart, QSize size) {
  size = sizeOr(chart, size);
  QPicture picture;
  const PanelSwap white(chart, Qt::white);
  paintVector(chart, &picture, size);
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

QString ChartPicture::save(QCustomPlot* chart, const QString& fileName, QSize size, const QColor& background) {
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
        const QImage image = chart->toPixmap(size.width(), size.height()).toImage();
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
        drawn = paintVector(chart, &svg, size);
        break;
      }
      case Format::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / kDpi, size.height() * 72.0 / kDpi), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setCreator(QStringLiteral("Tundrabase"));
        drawn = paintVector(chart, &pdf, size);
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
