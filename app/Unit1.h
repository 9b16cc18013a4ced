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
  QString FromDocumentBytes(const std::string& bytes) const;

  TUserDialogs& dialogs_;
  TPrintService& printing_;
  // Made before the editor and kept until it has let go of them (see the destructor).
  std::vector<THighlighterSetEntry> highlighters_;
  std::vector<QIcon> images_;
  QString currentFileName_;
};

}  // namespace quill
