/*
 * Turns each command into one QAction built from a static table, then lets handlers and enable
 * rules act on those actions. The constructor creates every action disabled, gives a few of them
 * shortcuts and builds the menus and tool bar from the same actions. bind attaches a command's
 * handler and then applies the state last asked for. setEnabled and apply record that wanted state
 * and enable an action only once it has a handler. The three arrays actions_, bound_ and wanted_
 * are all indexed by the command's numeric value, so every Command value must fall in
 * 0..kCommandCount-1.
 */
#include "app/MainActions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// One row per command: the caption names the action, the hint feeds its tool tip and status tip,
// and the theme icon name is tried before the standard style pixmap.
struct ActionSpec {
  Command command;
  const char* caption;
  const char* hint;
  const char* icon;  ///< desktop icon theme name
  QStyle::StandardPixmap fallback;
};

// Captions, hints and icons of every command; menu items, tool buttons and page buttons
// share these actions, so enabling one enables all of its faces.
const ActionSpec kActions[] = {
    {Command::DataFileOpen, "Открыть файл данных", "Открыть файл данных", "document-open", QStyle::SP_DialogOpenButton},
    {Command::MergeDataFiles, "Объединить файлы…", "Объединить файлы данных одних логгеров в один подписанный файл",
     "edit-copy", QStyle::SP_FileDialogNewFolder},
    {Command::ArchiveOpen, "Архив…", "Архив скважин: логгеры, термокосы и их замеры за все годы", "folder-documents",
     QStyle::SP_DirHomeIcon},
    {Command::SaveToArchive, "Сохранить в архив", "Сохранить показанные замеры в архив скважин", "document-save-all",
     QStyle::SP_DriveFDIcon},
    {Command::ShowGraphic, "Показать график", "Показать график", "x-office-presentation",
     QStyle::SP_FileDialogContentsView},
    {Command::ExportToExcel, "Экспорт в Excel", "Экспорт в Excel", "x-office-spreadsheet",
     QStyle::SP_FileDialogDetailedView},
    {Command::ExportToCsv, "Экспорт в CSV", "Экспорт замеров в таблицу CSV", "text-csv", QStyle::SP_FileDialogListView},
    {Command::PrgSettings, "Настройки программы", "Настройки программы", "preferences-system",
     QStyle::SP_FileDialogInfoView},
    {Command::FileExit, "Выход", "Выйти из программы", "application-exit", QStyle::SP_DialogCloseButton},
    {Command::RfChangeLoggerList, "Изменить список", "Изменить список логгеров", "document-edit",
     QStyle::SP_FileDialogListView},
    {Command::RfDevListFileOpen, "Открыть список...", "Открыть список логгеров", "document-open",
     QStyle::SP_DirOpenIcon},
    {Command::RfDevListFileSave, "Сохранить список...", "Сохранить список логгеров", "document-save-as",
     QStyle::SP_DialogSaveButton},
    {Command::RfComPortConnect, "Подключить СОМ-порт", "Подключить СОМ-порт", "network-connect",
     QStyle::SP_DialogYesButton},
    {Command::RfComPortDisconnect, "Отключить СОМ-порт", "Отключить СОМ-порт", "network-disconnect",
     QStyle::SP_DialogNoButton},
    {Command::RfDownloadData, "Принять данные", "Принять данные из логгера", "go-down", QStyle::SP_ArrowDown},
    {Command::RfSaveDataToFile, "Сохранить данные", "Сохранить принятые данные в файл", "document-save",
     QStyle::SP_DialogSaveButton},
    {Command::RfStartMeas, "Выполнить замер", "Запустить выполнение замера", "media-playback-start",
     QStyle::SP_MediaPlay},
    {Command::RfClearLoggerData, "Стереть все данные логгера", "Стереть все замеры из памяти логгера", "edit-delete",
     QStyle::SP_TrashIcon},
    {Command::RfSyncTime, "Синхронизировать время", "Синхронизировать время логгера с компьютером", "appointment-new",
     QStyle::SP_BrowserReload},
    {Command::RfSetTkPollPeriod, "Задать период опроса датчиков", "Задать период опроса датчиков логгером",
     "chronometer", QStyle::SP_FileDialogInfoView},
    {Command::RfSetRadiochannel, "Задать радиоканал", "Задать радиоканал", "network-wireless", QStyle::SP_DriveNetIcon},
    {Command::RfCancelOperation, "Прервать операцию", "", "process-stop", QStyle::SP_BrowserStop},
    {Command::UsbConnect, "Подключить", "Подключить USB-логгер", "media-eject", QStyle::SP_DriveHDIcon},
    {Command::UsbDisconnect, "Отключить", "Отключить USB-логгер", "process-stop", QStyle::SP_BrowserStop},
    {Command::UsbDownloadData, "Принять данные", "Принять данные из логгера", "go-down", QStyle::SP_ArrowDown},
    {Command::UsbCancelDataLoading, "Прервать чтение данных", "Прервать чтение данных", "process-stop",
     QStyle::SP_BrowserStop},
    {Command::UsbSaveDataToFile, "Сохранить данные", "Сохранить принятые данные в файл", "document-save",
     QStyle::SP_DialogSaveButton},
    {Command::UsbStartMeas, "Выполнить замер", "Запустить выполнение замера", "media-playback-start",
     QStyle::SP_MediaPlay},
    {Command::UsbClearLoggerData, "Стереть все данные логгера", "Стереть все замеры из памяти логгера", "edit-delete",
     QStyle::SP_TrashIcon},
    {Command::UsbStartGsmSending, "Отправка данных по GSM", "Отправка данных по GSM", "mail-send", QStyle::SP_ArrowUp},
    {Command::UsbReadSettings, "Считать настройки", "Считать настройки из логгера", "document-import",
     QStyle::SP_ArrowLeft},
    {Command::UsbWriteSettings, "Записать настройки", "Записать настройки в логгер", "document-export",
     QStyle::SP_ArrowRight},
    {Command::UsbResetToDefaults, "Сброс к настройкам по умолч.", "Сброс к настройкам по умолчанию", "edit-undo",
     QStyle::SP_DialogResetButton},
    {Command::ConfigFileOpen, "Открыть настройки из файла", "Открыть настройки логгера из файла", "document-open",
     QStyle::SP_DialogOpenButton},
    {Command::ConfigFileSaveAs, "Сохранить настройки в файл", "Сохранить настройки логгера в файл", "document-save-as",
     QStyle::SP_DialogSaveButton},
    {Command::UsbPcTimeSync, "Синхр. времени с ПК", "Синхронизация времени логгера с ПК", "computer",
     QStyle::SP_ComputerIcon},
    {Command::UsbGsmTimeSync, "Синхр. времени по GSM", "Синхронизация времени логгера по GSM", "network-cellular",
     QStyle::SP_DriveNetIcon},
    {Command::HelpContents, "Содержание", "Справочное руководство по программе", "help-contents",
     QStyle::SP_DialogHelpButton},
    {Command::About, "О программе", "О программе", "help-about", QStyle::SP_MessageBoxInformation},
};
// Adding a Command value without a row here, or a row without a value, changes the count and stops
// the build.
static_assert(std::size(kActions) == kCommandCount);

/// A menu entry: a command, a separator, or a command shown with its own menu text (the
/// accelerator differs from the caption).
struct MenuEntry {
  // Left empty, the entry is a separator; kSeparator is exactly that default.
  std::optional<Command> command;
  // Null means the shared action goes into the menu as it is, showing its caption; non-null makes
  // a proxy item with this text.
  const char* text = nullptr;
};
const MenuEntry kSeparator{};

}  // namespace

// wanted_ starts all true, so a command bound later comes up enabled unless setEnabled said
// otherwise first. The actions and this object are children of the window and are destroyed with
// it.
MainActions::MainActions(QMainWindow* window) : QObject(window) {
  wanted_.fill(true);
  for (const ActionSpec& spec : kActions) {
    auto* a = new QAction(QString::fromUtf8(spec.caption), window);
    a->setObjectName(CommandName(spec.command));
    const QString hint = QString::fromUtf8(spec.hint);
    // An empty hint falls back to the caption for the tool tip and leaves the status tip empty;
    // for RfCancelOperation the tool tip reads "Прервать операцию".
    a->setToolTip(hint.isEmpty() ? a->text() : hint);
    a->setStatusTip(hint);
    // QIcon::fromTheme returns the style's standard icon when the desktop theme has no icon of
    // that name.
    a->setIcon(QIcon::fromTheme(QString::fromLatin1(spec.icon), window->style()->standardIcon(spec.fallback)));
    // Nothing is offered before its handler is bound.
    a->setEnabled(false);
    // Actions are stored by command value, not by table position, so the row order in kActions
    // does not matter.
    actions_[static_cast<size_t>(spec.command)] = a;
  }
  action(Command::DataFileOpen)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  action(Command::FileExit)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  action(Command::HelpContents)->setShortcut(QKeySequence(Qt::Key_F1));
  // F1 opens the guide from every window of the program: the graph window and the guide too.
  action(Command::HelpContents)->setShortcutContext(Qt::ApplicationShortcut);
  // QuitRole lets Qt move the exit item into the application menu on platforms that have one.
  action(Command::FileExit)->setMenuRole(QAction::QuitRole);
  // The menus are built last because they read the actions through action(), which must already
  // hold every entry.
  buildMenusAndToolBar(window);
}

// Q_ASSERT only checks in debug builds. The handler is moved into the slot, and the connection's
// context is this object, so the slot goes away with it.
void MainActions::bind(Command command, std::function<void()> handler) {
  const auto i = static_cast<size_t>(command);
  Q_ASSERT(!bound_[i]);
  bound_[i] = true;
  connect(actions_[i], &QAction::triggered, this, [h = std::move(handler)] { h(); });
  // The wanted state is applied now, so a setEnabled(command, false) made before binding still
  // holds after it.
  actions_[i]->setEnabled(wanted_[i]);
}

// The wish is recorded even for an unbound command. For example, setEnabled(UsbDisconnect, false)
// followed later by bind leaves it disabled; setEnabled(x, true) on an unbound x keeps x disabled
// until bind.
void MainActions::setEnabled(Command command, bool on) {
  wanted_[static_cast<size_t>(command)] = on;
  action(command)->setEnabled(on && hasHandler(command));
}

// Each element of states is optional: an empty one leaves that command's wanted state and action
// untouched.
void MainActions::apply(const CommandStates& states) {
  for (int c = 0; c < kCommandCount; ++c)
    if (const auto& on = states[static_cast<size_t>(c)]) setEnabled(static_cast<Command>(c), *on);
}

void MainActions::buildMenusAndToolBar(QMainWindow* window) {
  using C = Command;
  // The helper adds one menu to the window's menu bar and fills it in the order of entries.
  const auto addMenu = [this, window](const QString& title, std::initializer_list<MenuEntry> entries) {
    QMenu* menu = window->menuBar()->addMenu(title);
    for (const MenuEntry& entry : entries) {
      if (!entry.command) {
        menu->addSeparator();
        continue;
      }
      QAction* a = action(*entry.command);
      if (!entry.text) {
        menu->addAction(a);
        continue;
      }
      // The menu shows its own text but stays bound to the shared action.
      auto* proxy = menu->addAction(a->icon(), QString::fromUtf8(entry.text));
      proxy->setObjectName(a->objectName() + QStringLiteral("MenuItem"));
      proxy->setStatusTip(a->statusTip());
      // The current state is copied now, because the connections below only carry later changes.
      proxy->setEnabled(a->isEnabled());
      // Triggering the proxy triggers the shared action, so the one bound handler runs.
      connect(proxy, &QAction::triggered, a, &QAction::trigger);
      // Enabling or disabling the shared action, through setEnabled or bind, reaches the proxy at
      // once.
      connect(a, &QAction::enabledChanged, proxy, &QAction::setEnabled);
      connect(a, &QAction::visibleChanged, proxy, [proxy, a] { proxy->setVisible(a->isVisible()); });
    }
  };
  window->menuBar()->setObjectName(QStringLiteral("ActionMainMenuBar1"));
  addMenu(QStringLiteral("Файл"), {{C::DataFileOpen},
                                   {C::MergeDataFiles},
                                   {C::ArchiveOpen},
                                   {C::SaveToArchive},
                                   {C::ShowGraphic},
                                   {C::ExportToExcel, "Экспорт в &Excel"},
                                   {C::ExportToCsv, "Экспорт в &CSV"},
                                   kSeparator,
                                   {C::PrgSettings},
                                   kSeparator,
                                   {C::FileExit}});
  addMenu(QStringLiteral("Радиоканал"), {{C::RfChangeLoggerList},
                                         {C::RfDevListFileOpen},
                                         {C::RfDevListFileSave},
                                         kSeparator,
                                         {C::RfComPortConnect},
                                         {C::RfComPortDisconnect},
                                         kSeparator,
                                         {C::RfDownloadData},
                                         {C::RfSaveDataToFile},
                                         kSeparator,
                                         {C::RfStartMeas},
                                         {C::RfClearLoggerData},
                                         {C::RfSyncTime},
                                         {C::RfSetTkPollPeriod},
                                         {C::RfSetRadiochannel},
                                         kSeparator,
                                         {C::RfCancelOperation}});
  addMenu(QStringLiteral("&USB"), {{C::UsbConnect},
                                   {C::UsbDisconnect},
                                   kSeparator,
                                   {C::UsbDownloadData},
                                   {C::UsbCancelDataLoading},
                                   {C::UsbSaveDataToFile},
                                   kSeparator,
                                   {C::UsbStartMeas},
                                   {C::UsbClearLoggerData},
                                   {C::UsbStartGsmSending, "Отправка данных по &GSM"}});
  addMenu(QStringLiteral("Настройки логгера"), {{C::UsbReadSettings},
                                                {C::UsbWriteSettings},
                                                {C::UsbResetToDefaults},
                                                kSeparator,
                                                {C::ConfigFileOpen},
                                                {C::ConfigFileSaveAs},
                                                kSeparator,
                                                {C::UsbPcTimeSync},
                                                {C::UsbGsmTimeSync, "Синхр. времени по &GSM"}});
  addMenu(QStringLiteral("Справка"), {{C::HelpContents}, {C::About}});

  // The tool bar shows icons only and cannot be dragged; its hints come from the shared actions'
  // tool tips.
  QToolBar* bar = window->addToolBar(QStringLiteral("Панель инструментов"));
  bar->setObjectName(QStringLiteral("ActionToolBar1"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The same MenuEntry list format is reused here, but only the command is read: any text field
  // would be ignored and the bar shows the shared action.
  for (const MenuEntry& entry : {MenuEntry{C::DataFileOpen},
                                 {C::ShowGraphic},
                                 kSeparator,
                                 {C::RfDevListFileOpen},
                                 {C::RfComPortConnect},
                                 {C::RfComPortDisconnect},
                                 {C::RfDownloadData},
                                 {C::RfSaveDataToFile},
                                 kSeparator,
                                 {C::UsbConnect},
                                 {C::UsbDisconnect},
                                 {C::UsbDownloadData},
                                 {C::UsbSaveDataToFile},
                                 {C::UsbStartGsmSending},
                                 kSeparator,
                                 {C::UsbReadSettings},
                                 {C::UsbWriteSettings}}) {
    if (entry.command)
      bar->addAction(action(*entry.command));
    else
      bar->addSeparator();
  }
}
