#include "app/CommandButton.h"

#include <QAction>
#include <QToolButton>

void setCommandButton(QToolButton* button, QAction* action, const QString& caption) {
  button->setDefaultAction(action);
  if (caption.isEmpty()) return;
  button->setText(caption);
  // QAction::changed comes after the button has taken the action's text.
  QObject::connect(action, &QAction::changed, button, [button, caption] { button->setText(caption); });
}
