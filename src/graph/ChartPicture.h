#pragma once

#include <QColor>
#include <QPicture>
#include <QSize>
#include <QString>

#include <optional>

#include "graph/PictureCaption.h"

class QCustomPlot;
class QPainter;
class QRectF;

/// Pictures of a whole chart: a vector picture for the print preview and the printer, and
/// picture files (PNG, SVG, PDF). The chart draws itself at the size asked, whatever its
/// size on screen; afterwards it is as it was. UI thread only.
class ChartPicture {
 public:
  enum class Format { Png, Svg, Pdf };

  /// The format named by a file's extension (any case); nothing for another one.
  static std::optional<Format> formatOf(const QString& fileName);

  /// The chart drawn at size onto a vector picture with a white panel; a caption takes a
  /// band above the chart (its title) and one below (its legend) within that size.
  static QPicture record(QCustomPlot* chart, QSize size, const PictureCaption& caption = {});
  /// Draws a picture recorded at size stretched into target.
  static void draw(QPainter& painter, const QPicture& picture, QSize size, const QRectF& target);

  /// Writes the chart at size to fileName in the format of its extension, the panel in
  /// background (white when invalid). The file is replaced in one step: a failed save
  /// leaves an earlier file as it was. A caption is drawn as record() draws it. Returns an
  /// error text in Russian, empty on success.
  static QString save(QCustomPlot* chart, const QString& fileName, QSize size, const QColor& background = QColor(),
                      const PictureCaption& caption = {});

  /// The text of a failed save, with the system's reason when there is one.
  static QString cannotWriteText(const QString& fileName, const QString& reason = QString());
  /// The text of an extension no format has.
  static QString unknownFormatText(const QString& fileName);
};
