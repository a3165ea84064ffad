#pragma once

#include <QAbstractListModel>

class GraphContent;

/// The graph window's line list: one row per chart line with its colour (decoration), its
/// visibility (check state) and "title (n)". A model, not a widget per line: sensor graphs
/// may have thousands of lines. UI thread only.
class LineListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit LineListModel(GraphContent& content, QObject* parent = nullptr);

  /// Lines were attached or detached.
  void reset();
  /// Titles, colours or visibility of the lines changed.
  void refresh();

  /// Shows or hides every line at once; lineToggled() stays silent.
  void setAllVisible(bool visible);
  bool allVisible() const;
  /// Every line in its palette colour.
  void setDefaultColours();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  /// Check state shows or hides the line; decoration (a QColor) recolours it.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  /// One line was shown or hidden from the list.
  void lineToggled();

 private:
  GraphContent& content_;
};
