// Form1, Quillpad's main window: the editor, the highlighter selector, the main menu, the tool
// bar in its cool bar, the editor's pop-up menu and the status bar, and the handlers of every
// command. Menu item, tool button and pop-up item of a command all run one handler.
#pragma once

#include <QMainWindow>
#include <QToolBar>
#include <array>
#include <memory>
#include <vector>

#include "app/ImageList.h"
#include "app/PrintService.h"
#include "app/ReplaceDialog.h"
#include "app/UserDialogs.h"
#include "editor/view/CodeEditor.h"
#include "highlight/languages/HighlighterSet.h"

class QAction;
class QComboBox;
class QMenu;
class QStatusBar;
class QToolButton;

namespace quill {

// The caption's fixed part and the form "«file» - Quillpad 1.0".
inline constexpr const char* kMainCaption = "Quillpad 1.0";
QString CaptionFor(const QString& path);

// What tells that a file on disk changed: its size, modification time and identity (device
// and inode: a save by another program often renames a new file over the old one).
struct TFileStamp {
  bool Exists = false;
  long long Size = 0;
  long long ModifiedNs = 0;
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const QString& path);

// The window's colours, from the classic system colours: dark text on light grey bars and
// dialogs whatever the desktop's palette (a dark one would put light text on clBtnFace).
QPalette ClassicPalette();

// CoolBar1: the band that holds the tool bar. A left press anywhere on it (not only on its
// handle) drags it as the handle would; other buttons do nothing and open no menu.
class TCoolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit TCoolBar(QWidget* parent = nullptr);
  // Left presses that started a drag, for tests.
  int DragStarts() const { return dragStarts_; }

 protected:
  bool event(QEvent* e) override;

 private:
  int dragStarts_ = 0;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The dialogs and the print service are the caller's and must outlive the window.
  TForm1(TUserDialogs& dialogs, TPrintService& printing, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- components ---------------------------------------------------------------------------
  TCoolBar* CoolBar1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  std::array<QToolButton*, 13> ToolButtons{};  // ToolButton1 ... ToolButton13
  QComboBox* ComboBox1 = nullptr;
  TCodeEditor* CodeEditor1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TReplaceDialog* ReplaceDialog1 = nullptr;
  TFileDialog OpenDialog1;
  TFileDialog SaveDialog1;
  TFileDialog PdfDialog;  // where the Print command puts pages when there is no printer
  // Main menu: File1, Edit1, View1 and the items (the top-level About1 item included).
  QMenu* File1 = nullptr;
  QMenu* Edit1 = nullptr;
  QMenu* View1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr,
          *Print1 = nullptr, *Close1 = nullptr;
  QAction *Undo1 = nullptr, *Redo1 = nullptr, *Copy1 = nullptr, *Cut1 = nullptr, *Paste1 = nullptr,
          *Replace1 = nullptr, *Delete1 = nullptr, *SelectAll1 = nullptr;
  QAction *oolbar1 = nullptr, *Statusbar2 = nullptr, *About1 = nullptr;
  // ActionList1: the About box's two links.
  QAction* Action1 = nullptr;
  QAction* Action2 = nullptr;

  // The highlighter objects in selector order (CPP, PAS, ... FOX).
  TCustomHighlighter* HighlighterAt(int index) const;
  int HighlighterCount() const { return static_cast<int>(highlighters_.size()); }

  const QString& CurrentFileName() const { return currentFileName_; }

  // Opens a file named on the command line or dropped onto the window: asks first about
  // unsaved changes, loads it as Open does and makes it the current file, and selects the
  // highlighter its name or first line names (else the selector stays). A file that does
  // not exist starts an empty document under its name. False when nothing was opened.
  bool OpenFile(const QString& path);
  // Run when the window becomes active: if the current file changed on disk, offers to
  // reload an unmodified document or tells that a modified one differs from the disk. Each
  // change is reported once.
  void CheckFileOnDisk();
  // No tool-bar menu on a right click in the menu bar or the bars.
  QMenu* createPopupMenu() override;

  // ---- handlers -------------------------------------------------------------------------------
  void FormCreate();
  void ToolButton1Click();   // New
  void ToolButton2Click();   // Open
  void ToolButton3Click();   // Save
  void SaveAs1Click();       // Save As
  void ToolButton4Click();   // Print
  void Close1Click();        // Close
  void ToolButton5Click();   // Undo
  void ToolButton6Click();   // Redo
  void ToolButton7Click();   // Copy
  void ToolButton8Click();   // Cut
  void ToolButton9Click();   // Paste
  void ToolButton10Click();  // Replace
  void ToolButton11Click();  // Delete
  void ToolButton12Click();  // Select all
  void ToolButton13Click();  // About
  void oolbar1Click();       // View > Toolbar
  void Statusbar2Click();    // View > Statusbar
  void ComboBox1Select(int index);
  void ReplaceDialog1Find();
  void ReplaceDialog1Replace(bool all);
  void Action1Execute();
  void Action2Execute();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  // The editor's typing and drops pass here first (conversion offer, dropped files).
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildCommands();
  void BuildBars();
  // Asks whether to save a modified document; true when the caller may go on (saved,
  // discarded, or nothing to save).
  bool QuerySaveChanges();
  // Save and Save As; true when the document went to disk.
  bool SaveDocument();
  bool SaveDocumentAs();
  // Writes the lines; false (after the error box) when the file cannot be written.
  bool WriteLines(const QString& path);
  std::string ToDocumentBytes(const QString& text) const;
  // Loads the file into the editor; false (after the error box) when it cannot be read.
  bool LoadDocument(const QString& path);
  // Remembers how the current file looks on disk now (after a load or save).
  void NoteFileOnDisk();
  // Whether the current file changed on disk since it was loaded or saved (or appeared,
  // for a document not saved yet).
  bool FileOnDiskChanged() const;
  // Before writing `path`: asks when it is the current file and changed on disk, or when it
  // is another file that exists. True when the write may go on.
  bool MayReplaceFile(const QString& path);
  // Before `text` goes into the document: when the document's 8-bit encoding has no byte for
  // one of its characters, offers to convert the document to UTF-8. True when the input may
  // go on (nothing to convert, or converted); false cancels it.
  bool OfferUtf8For(const QString& text);
  // Handles a drag of local files (enter, move, drop); false for any other drag.
  bool HandleFileDrag(QEvent* e);
  QString FromDocumentBytes(const std::string& bytes) const;

  TUserDialogs& dialogs_;
  TPrintService& printing_;
  // Made before the editor and kept until it has let go of them (see the destructor).
  std::vector<THighlighterSetEntry> highlighters_;
  std::vector<QIcon> images_;
  QString currentFileName_;
  TFileStamp fileStamp_;      // the current file as loaded or saved
  TFileStamp reportedStamp_;  // the last change CheckFileOnDisk reported
  bool checkingDisk_ = false;
};

}  // namespace quill
