#pragma once

#include <QString>

class QAction;
class QToolButton;

/// Makes button a face of action. A button with its own caption keeps it: a tool button
/// takes its action's text again whenever the action changes, so the caption is put back
/// after every change.
void setCommandButton(QToolButton* button, QAction* action, const QString& caption = QString());
