// The Qt 5 Widgets peer of a page: one application on the offscreen platform for the whole run,
// one top-level window per peer with a widget for each control of the description.
#include "qtpeer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

namespace kvbench {

namespace {
// Builds the one QApplication on the first call and returns it on later calls.
QApplication& Application() {
  // These are static because a QApplication keeps the argc and argv it was given, so they must
  // outlive it.
  static int argc = 1;
  static char name[] = "app_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // This is set before the QApplication exists, because the platform is chosen when it is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);  // lives for the run, as a program's does
  }();
  return *app;
}

// The size is passed explicitly, so the text is read as UTF-8 without depending on a terminating
// zero.
QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Creates the widget for one described control as a child of parent. Text becomes a group box's
// title, a button's caption, or the initial text of an edit or memo. Items fill combo and list
// boxes.
QWidget* Make(const TPeerControl& c, QWidget* parent) {
  switch (c.Kind) {
    case TPeerKind::Container: {
      auto* f = new QFrame(parent);
      f->setFrameShape(QFrame::NoFrame);
      f->setAutoFillBackground(true);
      return f;
    }
    case TPeerKind::GroupBox: return new QGroupBox(Text(c.Text), parent);
    case TPeerKind::Label: {
      auto* l = new QLabel(Text(c.Text), parent);
      l->setWordWrap(true);
      return l;
    }
    case TPeerKind::Button: return new QPushButton(Text(c.Text), parent);
    case TPeerKind::CheckBox: return new QCheckBox(Text(c.Text), parent);
    case TPeerKind::RadioButton: return new QRadioButton(Text(c.Text), parent);
    case TPeerKind::Edit: return new QLineEdit(Text(c.Text), parent);
    case TPeerKind::Memo: return new QPlainTextEdit(Text(c.Text), parent);
    case TPeerKind::ComboBox: {
      auto* b = new QComboBox(parent);
      for (const std::string& i : c.Items) b->addItem(Text(i));
      // A filled combo box shows its first item. An empty one is left with no current item.
      if (!c.Items.empty()) b->setCurrentIndex(0);
      return b;
    }
    case TPeerKind::ListBox: {
      auto* l = new QListWidget(parent);
      for (const std::string& i : c.Items) l->addItem(Text(i));
      return l;
    }
  }
  // Reached only for a kind value outside the enumerators. It gives an empty widget so the caller
  // still gets a child at the given bounds.
  return new QWidget(parent);
}
}  // namespace

// Every created widget is a child of Window, directly or through another widget, so destroying
// Window destroys them all.
struct TQtPeerWindow::TImpl {
  QWidget Window;
  int Widgets = 0;
};

TQtPeerWindow::TQtPeerWindow(int Width, int Height, const std::vector<TPeerControl>& Controls) {
  // The QApplication must exist before any widget is made.
  Application();
  FImpl = std::make_unique<TImpl>();
  std::vector<QWidget*> made;
  for (const TPeerControl& c : Controls) {
    // A parent index counts only if it points at a control already made earlier in the list; any
    // other value puts the widget in the window. For example, Parent 0 on the second control nests
    // it in the first, while Parent 5 with two made goes to the window.
    QWidget* parent = c.Parent >= 0 && static_cast<size_t>(c.Parent) < made.size() ? made[static_cast<size_t>(c.Parent)]
                                                                                  : &FImpl->Window;
    QWidget* w = Make(c, parent);
    w->setGeometry(c.Left, c.Top, c.Width, c.Height);
    made.push_back(w);
  }
  // This counts the described controls, not the top-level window itself.
  FImpl->Widgets = static_cast<int>(made.size());
  FImpl->Window.resize(Width, Height);
  FImpl->Window.show();
  // Lets the show and the first layout and paint happen before the constructor returns.
  QApplication::processEvents();
}

TQtPeerWindow::~TQtPeerWindow() {
  FImpl.reset();
  // Handles the events left by destroying the window and its widgets before the next peer is
  // built.
  QApplication::processEvents();
}

void TQtPeerWindow::FullRepaint() {
  FImpl->Window.repaint();  // synchronous: the window and every child widget it holds
  QApplication::processEvents();
}

int TQtPeerWindow::WidgetCount() const { return FImpl->Widgets; }

}  // namespace kvbench
