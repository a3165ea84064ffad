#include "app/HelpWindow.h"

#include <QFontMetrics>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The guide lives in a static library, whose resource registration the linker would drop
// unless something refers to it.
static void initGuideResource() { Q_INIT_RESOURCE(resources); }

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  initGuideResource();
  setObjectName(QStringLiteral("FormHelp"));
  setWindowTitle(QStringLiteral("Справка - Tundrabase"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Links to web addresses go to the desktop's browser; the guide's own links stay here.
  browser_->setOpenExternalLinks(true);
  browser_->setSource(QUrl(QString::fromLatin1(GuideUrl)));
  const QFontMetrics metrics = fontMetrics();
  resize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 40);
}

void HelpWindow::showContents() {
  browser_->setSource(QUrl(QString::fromLatin1(GuideUrl)));
  browser_->scrollToAnchor(QStringLiteral("contents"));
  show();
  raise();
  activateWindow();
}
