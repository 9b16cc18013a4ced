/*
 * Runs the main window, which edits one document at a time. Its menu items, tool buttons and
 * pop-up items are generated from one command table and call the same handlers. Commands that
 * replace the document first pass through QuerySaveChanges, and writes over an existing file pass
 * through MayReplaceFile. The current path and two file stamps are shared state: they tell where
 * Save writes and whether another program has touched the file, so they must be refreshed after
 * each load or save. Questions and errors go through the dialogs object and printing through the
 * print service.
 */
#include "app/Unit1.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>
#include <QToolTip>
#include <exception>

#include "app/AboutBox.h"
#include "highlight/languages/LanguageDetection.h"

namespace quill {

QString CaptionFor(const QString& path) {
  // Keeps the file name alone, without its directory: /src/a.cpp gives "a.cpp - " followed by the
  // main caption.
  return QFileInfo(path).fileName() + QStringLiteral(" - ") + QLatin1String(kMainCaption);
}

// Takes the state of a file from a single stat call, which follows symbolic links. If the call
// fails for whatever reason, the result is a default stamp, which the callers treat as no file.
TFileStamp FileStampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // Seconds and nanoseconds become one 64-bit number, so 5 s and 20 ns give 5000000020. Two writes
  // within the same second can thus still be told apart. Device and inode identify the file
  // whatever name it was reached by.
  return {true, static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

QPalette ClassicPalette() {
  QPalette p;
  const struct {
    QPalette::ColorRole role;
    TColor color;
  } roles[] = {
      {QPalette::Window, clBtnFace},
      {QPalette::WindowText, clWindowText},
      {QPalette::Base, clWindow},
      {QPalette::AlternateBase, clBtnFace},
      {QPalette::Text, clWindowText},
      {QPalette::Button, clBtnFace},
      {QPalette::ButtonText, clBtnText},
      {QPalette::BrightText, clWhite},
      {QPalette::Light, clBtnHighlight},
      {QPalette::Midlight, cl3DLight},
      {QPalette::Mid, clBtnShadow},
      {QPalette::Dark, clBtnShadow},
      {QPalette::Shadow, cl3DDkShadow},
      {QPalette::Highlight, clHighlight},
      {QPalette::HighlightedText, clHighlightText},
      {QPalette::ToolTipBase, clInfoBk},
      {QPalette::ToolTipText, clInfoText},
      {QPalette::PlaceholderText, clGrayText},
      {QPalette::Link, clBlue},
      {QPalette::LinkVisited, clPurple},
  };
  // This form of setColor sets the role for the active, inactive and disabled groups at once, so
  // the grey for disabled texts has to be set after this loop or it would be overwritten.
  for (const auto& r : roles) p.setColor(r.role, ToQColor(r.color));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, ToQColor(clGrayText));
  return p;
}

// ---- the cool bar ---------------------------------------------------------------------------

TCoolBar::TCoolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("CoolBar1"));
  setMovable(true);
  // A right press on the band opens nothing (the main window's tool-bar menu included).
  setContextMenuPolicy(Qt::PreventContextMenu);
}

// Filters mouse presses before QToolBar sees them. Presses and double clicks of other buttons are
// swallowed, while a left double click passes through unchanged.
bool TCoolBar::event(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) {
      e->accept();
      return true;
    }
    if (e->type() == QEvent::MouseButtonPress) {
      // The tool bar drags only from its handle; a press on the rest of the band starts the
      // same drag, as if it had been made on the handle.
      QStyleOptionToolBar opt;
      initStyleOption(&opt);
      const QRect handle = style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this);
      // Counts left presses on the band, those on the handle itself included.
      ++dragStarts_;
      // A press already on the handle needs no help, and without a valid handle there is nothing
      // to aim at; both go to the base class as they are.
      if (handle.isValid() && !handle.contains(m->position().toPoint())) {
        const QPointF at = handle.center();
        // The copy differs from the real press in its position alone, given both locally and
        // globally for the handle's centre. Button, modifiers and device are carried over, so the
        // base class sees an ordinary press.
        QMouseEvent onHandle(QEvent::MouseButtonPress, at, mapToGlobal(at), m->button(),
                             m->buttons(), m->modifiers(), m->pointingDevice());
        return QToolBar::event(&onHandle);
      }
    }
  }
  return QToolBar::event(e);
}

// ---- the window -----------------------------------------------------------------------------

namespace {

using THandler = void (TForm1::*)();

enum class TMenuName { mnNone, mnFile, mnEdit };

// The command table: tool button (hint, image), main-menu item (caption, shortcut, image)
// and pop-up item of each command, and the one handler they run.
struct TCommandRow {
  THandler handler;
  int toolButton;  // 1..13, 0 for none
  const char* hint;
  int toolImage;
  TMenuName menu;
  const char* menuName;
  const char* caption;
  QKeyCombination shortcut;
  int menuImage;          // -1 for none
  const char* popupName;  // nullptr for none
  const char* popupCaption;
};

constexpr QKeyCombination kNoKey{};
// Being constexpr, it lets the table below spell its shortcuts briefly.
constexpr QKeyCombination Ctrl(Qt::Key key) {
  return QKeyCombination(Qt::ControlModifier, key);
}

// BuildCommands relies on three things here. The rows stand in the same order as its menuItems
// list; the tool button numbers 1 to 13 each occur once; and the image numbers are indexes into
// the icon list. Row order is also the order inside the menus. Save As, for example, has button 0
// and so no tool button, but still has menu image 15.
const TCommandRow kCommands[] = {
    {&TForm1::ToolButton1Click, 1, "New", 2, TMenuName::mnFile, "New1", "New", Ctrl(Qt::Key_N), 2,
     "Open2", "New"},
    {&TForm1::ToolButton2Click, 2, "Open", 0, TMenuName::mnFile, "Open1", "Open", Ctrl(Qt::Key_O),
     0, "Open3", "Open"},
    {&TForm1::ToolButton3Click, 3, "Save", 1, TMenuName::mnFile, "Save1", "Save", Ctrl(Qt::Key_S),
     1, "Save2", "Save"},
    {&TForm1::SaveAs1Click, 0, nullptr, -1, TMenuName::mnFile, "SaveAs1", "Save As...",
     Ctrl(Qt::Key_W), 15, nullptr, nullptr},
    {&TForm1::ToolButton4Click, 4, "Print", 6, TMenuName::mnFile, "Print1", "Print",
     Ctrl(Qt::Key_P), 6, "Print2", "Print"},
    {&TForm1::Close1Click, 0, nullptr, -1, TMenuName::mnFile, "Close1", "Close",
     QKeyCombination(Qt::Key_Escape), 16, nullptr, nullptr},
    {&TForm1::ToolButton5Click, 5, "Undo", 8, TMenuName::mnEdit, "Undo1", "Undo", Ctrl(Qt::Key_Z),
     8, "Undo2", "Undo"},
    {&TForm1::ToolButton6Click, 6, "Redo", 7, TMenuName::mnEdit, "Redo1", "Redo", Ctrl(Qt::Key_Y),
     7, "Redo2", "Redo"},
    {&TForm1::ToolButton7Click, 7, "Copy", 3, TMenuName::mnEdit, "Copy1", "Copy", Ctrl(Qt::Key_C),
     3, "Copy2", "Copy"},
    {&TForm1::ToolButton8Click, 8, "Cut", 4, TMenuName::mnEdit, "Cut1", "Cut", Ctrl(Qt::Key_X), 4,
     "Cut2", "Cut"},
    {&TForm1::ToolButton9Click, 9, "Paste", 5, TMenuName::mnEdit, "Paste1", "Paste",
     Ctrl(Qt::Key_V), 5, "Paste2", "Paste"},
    {&TForm1::ToolButton10Click, 10, "Replace", 11, TMenuName::mnEdit, "Replace1", "Replace",
     Ctrl(Qt::Key_R), 11, "Replace2", "Replace"},
    {&TForm1::ToolButton11Click, 11, "Delete", 12, TMenuName::mnEdit, "Delete1", "Delete",
     QKeyCombination(Qt::Key_Delete), 12, "Delete2", "Delete"},
    {&TForm1::ToolButton12Click, 12, "Select all", 14, TMenuName::mnEdit, "SelectAll1",
     "Select All", Ctrl(Qt::Key_A), 14, "SelectAll2", "Select All"},
    {&TForm1::ToolButton13Click, 13, "About", 13, TMenuName::mnNone, "About1", "&About", kNoKey, -1,
     "About2", "About"},
};

}  // namespace

// The print service is kept by reference and not owned, so it has to outlive the window. The
// highlighters and icons are created in the initializer list because the body below already uses
// them.
TForm1::TForm1(TUserDialogs& dialogs, TPrintService& printing, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      printing_(printing),
      highlighters_(CreateHighlighterSet()),
      images_(CreateImageList()) {
  setObjectName(QStringLiteral("Form1"));
  // Menus, bars and dialogs are drawn in the window's own colours, as its editor is.
  QApplication::setPalette(ClassicPalette());
  move(192, 114);
  resize(696, 480);
  setWindowTitle(QLatin1String(kMainCaption));
  QFont windowFont(QStringLiteral("MS Sans Serif"));
  windowFont.setPixelSize(11);
  setFont(windowFont);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(pal);

  OpenDialog1.Title = QStringLiteral("Open file for editing");
  OpenDialog1.Filter = QString::fromStdString(FilterText(false));
  SaveDialog1.Title = QStringLiteral("Save file");
  SaveDialog1.Filter = QString::fromStdString(FilterText(true));
  SaveDialog1.DefaultExt = QStringLiteral("CPP");
  SaveDialog1.ForSave = true;
  PdfDialog.Title = QStringLiteral("Save pages as PDF");
  PdfDialog.Filter = QStringLiteral("PDF files|*.pdf");
  PdfDialog.DefaultExt = QStringLiteral("pdf");
  PdfDialog.ForSave = true;

  CodeEditor1 = new TCodeEditor(this);
  CodeEditor1->setObjectName(QStringLiteral("CodeEditor1"));
  CodeEditor1->viewport()->setCursor(Qt::IBeamCursor);
  // Entry 0 is also the one BuildBars selects in the combo box, so selector and editor agree from
  // the start.
  CodeEditor1->SetHighlighter(HighlighterAt(0));
  CodeEditor1->Lines().AddLine("");
  // Comes after the first line has been added, so that an untouched new window closes without
  // asking to save.
  CodeEditor1->SetModified(false);
  setCentralWidget(CodeEditor1);

  // The order matters: BuildCommands attaches the pop-up menu to the editor created above, and
  // BuildBars puts the selector into the tool bar that BuildCommands creates.
  BuildCommands();
  BuildBars();

  ReplaceDialog1 = new TReplaceDialog(this);
  connect(ReplaceDialog1, &TReplaceDialog::Find, this, &TForm1::ReplaceDialog1Find);
  connect(ReplaceDialog1, &TReplaceDialog::Replace, this, &TForm1::ReplaceDialog1Replace);

  // Tab and Shift+Tab move between the editor and the selector only.
  setTabOrder(CodeEditor1, ComboBox1);
  setAcceptDrops(true);
  // The editor covers the centre of the window and would get keys and drags first. The filter lets
  // eventFilter look at them before the editor or its viewport does.
  CodeEditor1->installEventFilter(this);
  CodeEditor1->viewport()->installEventFilter(this);
  CodeEditor1->setFocus();

  FormCreate();
}

TForm1::~TForm1() {
  // The highlighters are members and go before the editor, a child widget: let go first.
  CodeEditor1->SetHighlighter(nullptr);
}

// Returns a borrowed pointer; the highlighter set keeps ownership. An index outside the set gives
// nullptr, which includes the selector's blank last entry, whose index equals HighlighterCount().
TCustomHighlighter* TForm1::HighlighterAt(int index) const {
  if (index < 0 || index >= HighlighterCount()) return nullptr;
  return highlighters_[static_cast<size_t>(index)].highlighter.get();
}

// Goes through the command table once and makes up to three controls for each row: a menu item, a
// tool button and a pop-up item. Tool buttons are collected by number and added to the bar after
// the loop.
void TForm1::BuildCommands() {
  File1 = menuBar()->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  View1 = menuBar()->addMenu(QStringLiteral("&View"));
  View1->setObjectName(QStringLiteral("View1"));
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);

  // Holds the addresses of the member pointers, in table order: the first row fills New1, the last
  // About1. A row added to the table needs an entry at the same place here, or items land in the
  // wrong members and the last write runs past the array.
  QAction** menuItems[] = {&New1,   &Open1,    &Save1,   &SaveAs1,    &Print1,
                           &Close1, &Undo1,    &Redo1,   &Copy1,      &Cut1,
                           &Paste1, &Replace1, &Delete1, &SelectAll1, &About1};
  int row = 0;
  for (const TCommandRow& c : kCommands) {
    const THandler handler = c.handler;
    auto* item = new QAction(QString::fromUtf8(c.caption), this);
    item->setObjectName(QString::fromUtf8(c.menuName));
    if (c.menuImage >= 0) item->setIcon(images_[static_cast<size_t>(c.menuImage)]);
    if (c.shortcut != kNoKey) item->setShortcut(QKeySequence(c.shortcut));
    // The handler is captured by value, as a copy of the member function pointer. The lambda also
    // drops the checked flag of the signal, which the handlers do not take.
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    switch (c.menu) {
      case TMenuName::mnFile:
        File1->addAction(item);
        break;
      case TMenuName::mnEdit:
        Edit1->addAction(item);
        break;
      case TMenuName::mnNone:
        menuBar()->addAction(item);
        break;
    }
    *menuItems[row++] = item;

    if (c.toolButton > 0) {
      auto* button = new QToolButton(ToolBar1);
      button->setObjectName(QStringLiteral("ToolButton%1").arg(c.toolButton));
      button->setToolTip(QString::fromUtf8(c.hint));
      button->setIcon(images_[static_cast<size_t>(c.toolImage)]);
      button->setIconSize(QSize(16, 16));
      button->setAutoRaise(true);
      button->setFixedSize(23, 22);
      // Clicking a tool button leaves the keyboard focus where it was, normally in the editor, so
      // typing can go on.
      button->setFocusPolicy(Qt::NoFocus);
      connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
      // Button n goes into slot n - 1, so the order on the bar follows the button numbers and not
      // the table rows.
      ToolButtons[static_cast<size_t>(c.toolButton - 1)] = button;
    }
    if (c.popupName) {
      // A separate action without a shortcut. If it carried the menu item's key too, Qt would find
      // the shortcut ambiguous and trigger neither.
      auto* popupItem = new QAction(QString::fromUtf8(c.popupCaption), this);
      popupItem->setObjectName(QString::fromUtf8(c.popupName));
      connect(popupItem, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
      PopupMenu1->addAction(popupItem);
    }
  }
  // Needs each slot filled, hence a table row for each button number.
  for (QToolButton* b : ToolButtons) ToolBar1->addWidget(b);

  oolbar1 = View1->addAction(QStringLiteral("Toolbar"));
  oolbar1->setObjectName(QStringLiteral("oolbar1"));
  oolbar1->setCheckable(true);
  oolbar1->setChecked(true);
  connect(oolbar1, &QAction::triggered, this, &TForm1::oolbar1Click);
  Statusbar2 = View1->addAction(QStringLiteral("Statusbar"));
  Statusbar2->setObjectName(QStringLiteral("Statusbar2"));
  Statusbar2->setCheckable(true);
  Statusbar2->setChecked(true);
  connect(Statusbar2, &QAction::triggered, this, &TForm1::Statusbar2Click);

  // Neither this action nor the next is put in a menu here. They serve as the web site and e-mail
  // links that ToolButton13Click passes to the About box.
  Action1 = new QAction(QStringLiteral("Action1"), this);
  Action1->setObjectName(QStringLiteral("Action1"));
  connect(Action1, &QAction::triggered, this, &TForm1::Action1Execute);
  Action2 = new QAction(QStringLiteral("Action2"), this);
  Action2->setObjectName(QStringLiteral("Action2"));
  connect(Action2, &QAction::triggered, this, &TForm1::Action2Execute);

  CodeEditor1->SetPopupMenu(PopupMenu1);
}

void TForm1::BuildBars() {
  ComboBox1 = new QComboBox(ToolBar1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const THighlighterSetEntry& e : highlighters_)
    ComboBox1->addItem(QString::fromUtf8(e.selectorText));
  // The blank entry stands after the last highlighter, so positions before it match the indexes of
  // the highlighter set.
  ComboBox1->addItem(QString());
  ComboBox1->setCurrentIndex(0);
  ComboBox1->setFixedWidth(145);
  ComboBox1->setMaxVisibleItems(19);
  ComboBox1->setToolTip(QStringLiteral("Please select highlighter"));
  ComboBox1->setFocusPolicy(Qt::StrongFocus);
  // The activated signal comes from a user's choice and not from setCurrentIndex. Code that
  // changes the entry has to call ComboBox1Select itself, as OpenFile does.
  connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Select);
  ToolBar1->addWidget(ComboBox1);

  CoolBar1 = new TCoolBar(this);
  CoolBar1->setMinimumHeight(33);
  // The tool bar sits as a widget inside the cool bar, and the cool bar is what the window docks.
  // That is why oolbar1Click deals with both.
  CoolBar1->addWidget(ToolBar1);
  addToolBar(Qt::TopToolBarArea, CoolBar1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(19);
  setStatusBar(StatusBar1);
}

void TForm1::FormCreate() {
  // Every hint, from a tool button or the selector, shows in 10-point Courier on the
  // info-background colour.
  QFont hintFont(QStringLiteral("Courier"));
  hintFont.setStyleHint(QFont::TypeWriter);
  hintFont.setPointSize(10);
  // Tool tip font and palette are static settings of QToolTip, so they hold for the whole
  // application and not just for this window.
  QToolTip::setFont(hintFont);
  QPalette hints = QToolTip::palette();
  hints.setColor(QPalette::ToolTipBase, ToQColor(clInfoBk));
  hints.setColor(QPalette::ToolTipText, ToQColor(clInfoText));
  QToolTip::setPalette(hints);
}

// ---- file commands --------------------------------------------------------------------------

bool TForm1::QuerySaveChanges() {
  // A result of true means that the caller may drop the document: it was unchanged, has been
  // saved, or the user gave it up.
  if (!CodeEditor1->Modified()) return true;
  const QString name = currentFileName_.isEmpty() ? QStringLiteral("Untitled")
                                                  : QFileInfo(currentFileName_).fileName();
  switch (dialogs_.AskSaveChanges(name, this)) {
    case TSaveChangesAnswer::scSave:
      // Passes on the result of the save, so a cancelled file dialog or a failed write also stops
      // the command that asked, and the text is kept.
      return SaveDocument();
    case TSaveChangesAnswer::scDiscard:
      return true;
    case TSaveChangesAnswer::scCancel:
      break;
  }
  return false;
}

void TForm1::ToolButton1Click() {
  if (!QuerySaveChanges()) return;
  CodeEditor1->ClearAll();
  // A new document has no file yet: Save asks for a name instead of overwriting the last one.
  currentFileName_.clear();
  // With the path just cleared, this resets both stamps, so no disk check is made for the unnamed
  // document.
  NoteFileOnDisk();
  setWindowTitle(QLatin1String(kMainCaption));
}

void TForm1::ToolButton2Click() {
  // Asked before the file dialog opens; if the user cancels either one, the document stays as it
  // is.
  if (!QuerySaveChanges()) return;
  if (!dialogs_.Execute(OpenDialog1, this)) return;
  const QString path = OpenDialog1.FileName;
  try {
    CodeEditor1->Lines().LoadFile(QFile::encodeName(path).toStdString());
  } catch (const std::exception& e) {
    // The line store keeps the old document when a load fails.
    dialogs_.ShowError(QString::fromLocal8Bit(e.what()), this);
    return;
  }
  // The document now is the file on disk, and Save writes it back there.
  CodeEditor1->SetModified(false);
  // Path, stamps and title change after a successful load, so a failed one leaves Save pointing at
  // the earlier file.
  currentFileName_ = path;
  NoteFileOnDisk();
  setWindowTitle(CaptionFor(path));
}

// Loads the text and clears the modified flag, but leaves path, stamps and title to its caller. On
// failure it has already shown the error when it returns false.
bool TForm1::LoadDocument(const QString& path) {
  try {
    // A directory is turned into an exception so that it is reported by the same catch block as a
    // failed read.
    if (QFileInfo(path).isDir())
      throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". It is a directory.")
                                   .arg(path)
                                   .toLocal8Bit()
                                   .toStdString());
    CodeEditor1->Lines().LoadFile(QFile::encodeName(path).toStdString());
  } catch (const std::exception& e) {
    dialogs_.ShowError(QString::fromLocal8Bit(e.what()), this);
    return false;
  }
  CodeEditor1->SetModified(false);
  return true;
}

bool TForm1::OpenFile(const QString& path) {
  if (!QuerySaveChanges()) return false;
  // Made absolute so that the stored path stays valid if the working directory changes, and so
  // that it can be compared with the absolute path built in MayReplaceFile.
  const QString full = QFileInfo(path).absoluteFilePath();
  // Stays empty for a file that does not exist yet, which leaves the name as the one clue for
  // language detection.
  std::string head;
  if (QFileInfo::exists(full)) {
    if (!LoadDocument(full)) return false;
    head = std::string(CodeEditor1->Lines().LineView(0));
  } else {
    // A new file: the first Save creates it.
    CodeEditor1->ClearAll();
  }
  currentFileName_ = full;
  NoteFileOnDisk();
  setWindowTitle(CaptionFor(full));
  const std::string key = DetectLanguageKey(QFile::encodeName(full).toStdString(), head);
  // An empty key means that no language was recognised; the loop then does not run and the current
  // highlighter stays.
  for (int i = 0; i < HighlighterCount() && !key.empty(); ++i) {
    if (key != highlighters_[static_cast<size_t>(i)].key) continue;
    ComboBox1->setCurrentIndex(i);
    ComboBox1Select(i);
  }
  return true;
}

// Records the file as this document last knew it. Call it after the path has been set and the load
// or write is finished; called earlier, the program's own write would later look like a change
// made by another program.
void TForm1::NoteFileOnDisk() {
  fileStamp_ = currentFileName_.isEmpty() ? TFileStamp{} : FileStampOf(currentFileName_);
  reportedStamp_ = fileStamp_;
}

// Compares the file as it is now with the recorded stamp. A file that was absent when recorded and
// has appeared since also counts as changed. An unnamed document has no file to compare.
bool TForm1::FileOnDiskChanged() const {
  if (currentFileName_.isEmpty()) return false;
  const TFileStamp now = FileStampOf(currentFileName_);
  // A file that went away loses nothing when it is written again.
  return now.Exists && now != fileStamp_;
}

// Decides whether a write to the path may go ahead. A missing file needs no question, a file other
// than the current one needs a confirmation, and the current file needs one when its stamp differs
// from the recorded one.
bool TForm1::MayReplaceFile(const QString& path) {
  const TFileStamp target = FileStampOf(path);
  if (!target.Exists) return true;
  const QString name = QFileInfo(path).fileName();
  const TFileStamp current =
      currentFileName_.isEmpty() ? TFileStamp{} : FileStampOf(currentFileName_);
  // The path comparison catches the plain case. Device and inode catch another name for the same
  // file: if b.cpp is a link to the open a.cpp, it is treated as the current file.
  const bool isCurrent =
      QFileInfo(path).absoluteFilePath() == currentFileName_ ||
      (current.Exists && current.Device == target.Device && current.Inode == target.Inode);
  if (!isCurrent)
    return dialogs_.Confirm(
        QStringLiteral("\"%1\" already exists.\nDo you want to replace it?").arg(name), this);
  // Replacing the file this document came from is an ordinary save, so it goes ahead without a
  // question while the disk still holds the known state.
  if (!FileOnDiskChanged()) return true;
  return dialogs_.Confirm(QStringLiteral("\"%1\" was changed on disk by another program since "
                                         "Quillpad opened or saved it.\nReplace it with this "
                                         "document?")
                              .arg(name),
                          this);
}

void TForm1::CheckFileOnDisk() {
  // The message boxes below run an event loop, and closing one activates the window again, which
  // queues another check. The flag makes a check that arrives in the meantime return at once.
  if (checkingDisk_ || !FileOnDiskChanged()) return;
  const TFileStamp now = FileStampOf(currentFileName_);
  // This change has been reported before, so switching back to the window does not ask a second
  // time.
  if (now == reportedStamp_) return;
  // Stored before asking, so that a refusal is remembered too. fileStamp_ keeps its old value in
  // that case, which is why a later Save still asks before it replaces the file. A further change
  // on disk gives a new stamp and a new question.
  reportedStamp_ = now;
  checkingDisk_ = true;
  const QString name = QFileInfo(currentFileName_).fileName();
  // Reloading is offered when there are no unsaved changes to lose; otherwise the user is just
  // told.
  if (!CodeEditor1->Modified()) {
    if (dialogs_.Confirm(
            QStringLiteral("\"%1\" was changed on disk by another program.\nReload it?").arg(name),
            this) &&
        LoadDocument(currentFileName_))
      NoteFileOnDisk();
  } else {
    dialogs_.ShowInfo(QStringLiteral("\"%1\" was changed on disk by another program.\nThis "
                                     "document keeps your unsaved changes; Save asks before it "
                                     "replaces the file on disk.")
                          .arg(name),
                      this);
  }
  // Has to be reached on both branches, since a flag left set would switch off later checks.
  checkingDisk_ = false;
}

bool TForm1::event(QEvent* e) {
  // Asked once the activation is over, so that a question box does not re-enter it.
  if (e->type() == QEvent::WindowActivate)
    QMetaObject::invokeMethod(this, &TForm1::CheckFileOnDisk, Qt::QueuedConnection);
  return QMainWindow::event(e);
}

QMenu* TForm1::createPopupMenu() {
  // QMainWindow would otherwise offer its built-in menu for showing and hiding tool bars on a
  // right click; nullptr means no menu.
  return nullptr;
}

// ---- dropped files and typed text -------------------------------------------------------------

namespace {

// The first local file of a drag, or empty.
QString DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

// Serves enter, move and drop events alike. The cast holds because Qt derives the enter and move
// events from QDropEvent, so call it with these three types only. A false result means that no
// local file is being dragged and the normal handling should go on, for instance for dragged text.
bool TForm1::HandleFileDrag(QEvent* e) {
  auto* drop = static_cast<QDropEvent*>(e);
  // Copied into a string now, since the mime data is gone by the time the queued OpenFile call
  // runs; the lambda captures the path by value for the same reason.
  const QString path = DraggedFile(drop->mimeData());
  if (path.isEmpty()) return false;
  // Announces a copy, so that the program the file is dragged from does not take the drop for a
  // move and remove its file.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // The questions (unsaved changes, errors) come after the drag is over, not inside it.
  if (e->type() == QEvent::Drop)
    QMetaObject::invokeMethod(
        this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
  return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (!HandleFileDrag(e)) QMainWindow::dragEnterEvent(e);
}

void TForm1::dragMoveEvent(QDragMoveEvent* e) {
  if (!HandleFileDrag(e)) QMainWindow::dragMoveEvent(e);
}

void TForm1::dropEvent(QDropEvent* e) {
  if (!HandleFileDrag(e)) QMainWindow::dropEvent(e);
}

// Tells whether the text can go into the document. Each character is checked against the
// document's encoding, and the first one that does not fit brings up the offer to convert. A false
// result means that the user declined, and the caller must then not insert the text.
bool TForm1::OfferUtf8For(const QString& text) {
  TCodeEditorModel& m = CodeEditor1->Model();
  if (m.IsUtf8()) return true;
  // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is checked and shown as one.
  for (char32_t cp : text.toUcs4()) {
    // Control characters are let through because keys such as Enter and Backspace deliver them as
    // their text.
    if (cp < 0x20 || cp == 0x7F || m.CanType(cp)) continue;
    const QString shown = QString::fromUcs4(&cp, 1);
    // The code is padded to four hexadecimal digits: 0x20AC is shown as U+20AC and 0x3A9 as
    // U+03A9.
    if (!dialogs_.Confirm(QStringLiteral("This document is not UTF-8 and has no byte for \"%1\" "
                                         "(U+%2).\nConvert the document to UTF-8? Its non-ASCII "
                                         "characters are saved in UTF-8 from now on; the undo "
                                         "history is emptied.")
                              .arg(shown, QString::number(static_cast<uint>(cp), 16)
                                              .toUpper()
                                              .rightJustified(4, QLatin1Char('0'))),
                          this))
      return false;
    // One conversion is enough for the rest of the text, so the remaining characters are not
    // checked.
    m.ConvertToUtf8();
    return true;
  }
  return true;
}

// Sees events of the editor and its viewport before they do. Returning true swallows the event,
// while the final call to the base class lets it pass.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (HandleFileDrag(e)) return true;
      break;
    case QEvent::KeyPress: {
      // Keys and input methods go to the editor itself (it has the focus), not its viewport.
      if (watched != CodeEditor1) break;
      auto* k = static_cast<QKeyEvent*>(e);
      // Stays empty for chords with Ctrl, Alt or Meta, which are commands and not typed text;
      // OfferUtf8For accepts an empty text without asking.
      QString text;
      if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)
        text = QGuiApplication::clipboard()->text();  // the editor's own paste chord
      else if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        text = k->text();
      // If the user declines the conversion, the key is swallowed and nothing is typed.
      if (!OfferUtf8For(text)) return true;
      break;
    }
    case QEvent::InputMethod:
      // Looks at the committed text alone; text still being composed is not yet part of the
      // document.
      if (watched == CodeEditor1 &&
          !OfferUtf8For(static_cast<QInputMethodEvent*>(e)->commitString()))
        return true;
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TForm1::ToolButton3Click() {
  SaveDocument();
}

void TForm1::SaveAs1Click() {
  SaveDocumentAs();
}

// Writes the lines and does nothing else. An error is shown here, and the callers leave path,
// stamps and modified flag alone when the result is false.
bool TForm1::WriteLines(const QString& path) {
  try {
    CodeEditor1->Lines().SaveFile(QFile::encodeName(path).toStdString());
  } catch (const std::exception& e) {
    dialogs_.ShowError(QString::fromLocal8Bit(e.what()), this);
    return false;
  }
  return true;
}

// Asks, writes, and then updates the state, in that order, so that a refusal or a failed write
// leaves the document marked as modified. QuerySaveChanges relies on the result.
bool TForm1::SaveDocument() {
  if (currentFileName_.isEmpty()) return SaveDocumentAs();
  if (!MayReplaceFile(currentFileName_)) return false;
  if (!WriteLines(currentFileName_)) return false;
  NoteFileOnDisk();
  CodeEditor1->SetModified(false);
  setWindowTitle(CaptionFor(currentFileName_));
  return true;
}

bool TForm1::SaveDocumentAs() {
  const QFileInfo current(currentFileName_);
  // The dialog opens in the folder of the current file with its name filled in; an unnamed
  // document starts with both fields empty.
  SaveDialog1.InitialDir = currentFileName_.isEmpty() ? QString() : current.absolutePath();
  SaveDialog1.FileName = currentFileName_.isEmpty() ? QString() : current.fileName();
  if (!dialogs_.Execute(SaveDialog1, this)) return false;
  const QString path = SaveDialog1.FileName;
  // The chosen path may be an existing file, so it goes through the same question as a plain save.
  if (!MayReplaceFile(path)) return false;
  if (!WriteLines(path)) return false;
  const QString caption = CaptionFor(path);
  setWindowTitle(caption);
  QCoreApplication::setApplicationName(caption);
  CodeEditor1->SetModified(false);
  // The path must be set before NoteFileOnDisk, which takes the stamp of the file named here. From
  // now on Save writes to the new file.
  currentFileName_ = path;
  NoteFileOnDisk();
  return true;
}

// ---- print, close ---------------------------------------------------------------------------

void TForm1::ToolButton4Click() {
  // Pages hold the plain text rows: the print component gets no highlighter.
  TEditStringList& lines = CodeEditor1->Lines();
  // The printer is tried first. The PDF route below is offered when there is no printer, not when
  // a print job fails.
  TPrintServiceOutcome outcome = printing_.PrintLines(lines, nullptr);
  if (outcome.Result == TPrintServiceResult::psrNoPrinter) {
    if (!dialogs_.Confirm(QStringLiteral("No printer is installed. Save the pages as a PDF "
                                         "file instead?"),
                          this))
      return;
    if (!dialogs_.Execute(PdfDialog, this)) return;
    if (!MayReplaceFile(PdfDialog.FileName)) return;
    // Overwrites the first outcome, so the switch below judges the attempt made last.
    outcome =
        printing_.PrintToPdf(QFile::encodeName(PdfDialog.FileName).toStdString(), lines, nullptr);
  }
  switch (outcome.Result) {
    case TPrintServiceResult::psrPrinted:
      break;
    case TPrintServiceResult::psrNoPrinter:
    case TPrintServiceResult::psrFailed:
      dialogs_.ShowError(
          QStringLiteral("Printing failed. %1").arg(QString::fromLocal8Bit(outcome.Message)), this);
      break;
  }
}

void TForm1::Close1Click() {
  // Goes through closeEvent, so the menu command and the window's own close button ask the same
  // question about unsaved changes.
  close();
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (!QuerySaveChanges()) {
    // Ignoring the event keeps the window open.
    e->ignore();
    return;
  }
  // The dialog is a window of its own and is hidden along with the main one.
  ReplaceDialog1->hide();
  e->accept();
}

// ---- edit commands --------------------------------------------------------------------------

void TForm1::ToolButton5Click() {
  if (CodeEditor1->CanUndo()) CodeEditor1->Undo();
}

void TForm1::ToolButton6Click() {
  if (CodeEditor1->CanRedo()) CodeEditor1->Redo();
}

void TForm1::ToolButton7Click() {
  CodeEditor1->CopyToClipboard();
}
void TForm1::ToolButton8Click() {
  CodeEditor1->CutToClipboard();
}
void TForm1::ToolButton9Click() {
  // Asked before anything is inserted: declining cancels the whole paste and does not drop single
  // characters.
  if (!OfferUtf8For(QGuiApplication::clipboard()->text())) return;
  CodeEditor1->PasteFromClipboard();
}
void TForm1::ToolButton11Click() {
  CodeEditor1->DeleteSelection();
}
void TForm1::ToolButton12Click() {
  CodeEditor1->SelectAll();
}

void TForm1::ToolButton13Click() {
  // The first action belongs to the web site link and the second to the e-mail link; swapping them
  // would swap the links.
  ShowAboutBox(Action1, Action2);
}

void TForm1::Action1Execute() {
  dialogs_.OpenUrl(QUrl(QString::fromUtf8(AboutWebSite)));
}

void TForm1::Action2Execute() {
  dialogs_.OpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(AboutEmail)));
}

// ---- replace ----------------------------------------------------------------------------------

std::string TForm1::ToDocumentBytes(const QString& text) const {
  // Goes from QString by way of UTF-8 to the document's own encoding. Search and replacement texts
  // must take this route, because the model works on document bytes.
  return CodeEditor1->Model().FromClipboardText(text.toUtf8().toStdString());
}

QString TForm1::FromDocumentBytes(const std::string& bytes) const {
  const std::string utf8 = CodeEditor1->Model().ToClipboardText(bytes);
  // The size is passed explicitly, so the text is not cut short at a zero byte.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void TForm1::ToolButton10Click() {
  TCodeEditorModel& m = CodeEditor1->Model();
  // A selection within one line becomes the search text. One that spans lines does not fit the
  // single-line field, so the earlier text stays.
  if (m.HasSelection() && m.SelectionStart().line == m.SelectionEnd().line)
    ReplaceDialog1->SetFindText(FromDocumentBytes(m.SelectedText()));
  ReplaceDialog1->SetStatus(QString());
  // The three calls together also cover a dialog that is already open but lies behind another
  // window: it comes to the front and gets the keyboard.
  ReplaceDialog1->show();
  ReplaceDialog1->raise();
  ReplaceDialog1->activateWindow();
}

void TForm1::ReplaceDialog1Find() {
  const QString what = ReplaceDialog1->FindText();
  if (what.isEmpty()) return;
  const TSearchOptions options{ReplaceDialog1->MatchCase(), ReplaceDialog1->WholeWord(), true,
                               false};
  // Searching does not change the document, so no conversion to UTF-8 is offered here; one
  // character that does not fit settles the matter as not found.
  bool holdable = true;
  for (char32_t cp : what.toUcs4()) holdable = holdable && CodeEditor1->Model().CanType(cp);
  // A character the document has no byte for cannot be in it (and must not match another).
  const bool found = holdable && CodeEditor1->Model().FindNext(ToDocumentBytes(what), options);
  ReplaceDialog1->SetStatus(found ? QString() : QStringLiteral("Cannot find \"%1\".").arg(what));
}

void TForm1::ReplaceDialog1Replace(bool all) {
  const QString what = ReplaceDialog1->FindText();
  if (what.isEmpty()) return;
  // Both texts become document bytes: a character the document has no byte for would turn
  // into another one.
  if (!OfferUtf8For(what + ReplaceDialog1->ReplaceText())) return;
  TCodeEditorModel& m = CodeEditor1->Model();
  const std::string whatBytes = ToDocumentBytes(what);
  const std::string withBytes = ToDocumentBytes(ReplaceDialog1->ReplaceText());
  const TSearchOptions options{ReplaceDialog1->MatchCase(), ReplaceDialog1->WholeWord(), true,
                               false};
  if (all) {
    // The count chooses the message: 0 gives "Cannot find", 1 gives "Replaced 1 occurrence." and 3
    // gives "Replaced 3 occurrences."
    const int n = m.ReplaceAll(whatBytes, withBytes, options);
    ReplaceDialog1->SetStatus(
        n == 0 ? QStringLiteral("Cannot find \"%1\".").arg(what)
               : QStringLiteral("Replaced %1 occurrence%2.").arg(n).arg(n == 1 ? "" : "s"));
    return;
  }
  // Replace puts the text in place of the selected match only (a match as Find Next takes
  // it), then moves on to the next.
  if (m.SelectionMatches(whatBytes, options)) m.ReplaceSelection(withBytes);
  const bool found = m.FindNext(whatBytes, options);
  ReplaceDialog1->SetStatus(found ? QString() : QStringLiteral("Cannot find \"%1\".").arg(what));
}

// ---- selector and view ------------------------------------------------------------------------

void TForm1::ComboBox1Select(int index) {
  // The last, empty entry (and anything outside the list) keeps the current highlighter.
  TCustomHighlighter* h = HighlighterAt(index);
  if (!h) return;
  CodeEditor1->SetHighlighter(h);
}

void TForm1::oolbar1Click() {
  // Each bar flips its own state; they start out visible together and so stay in step. isHidden
  // tells whether the bar itself was hidden, whereas isVisible would also be false while the
  // window is not shown.
  ToolBar1->setHidden(!ToolBar1->isHidden());
  CoolBar1->setHidden(!CoolBar1->isHidden());
  // The check mark follows the bar, whichever way the command was reached.
  oolbar1->setChecked(!CoolBar1->isHidden());
}

void TForm1::Statusbar2Click() {
  StatusBar1->setHidden(!StatusBar1->isHidden());
  // The mark is taken from the bar itself, so it is also right when this handler is called
  // directly, without the action having flipped its own mark.
  Statusbar2->setChecked(!StatusBar1->isHidden());
}

}  // namespace quill
