#pragma once
// A peer for the page repaint: a window of another toolkit's widgets (Qt 5 Widgets on its
// offscreen platform) built from a description of one of our pages (kind, bounds, text and
// items of each control, nested as on the page), so both repaint the same window with the same
// controls in the same run. Built only when Qt 5 Widgets is installed (KV_HAVE_QT_PEER); the
// interface carries no Qt types, so the benchmark compiles without it.
#include <memory>
#include <string>
#include <vector>

namespace kvbench {

enum class TPeerKind { Container, GroupBox, Label, Button, CheckBox, RadioButton, Edit, Memo, ComboBox, ListBox };

struct TPeerControl {
  TPeerKind Kind = TPeerKind::Container;
  int Parent = -1;  // index of the containing control, -1: the window
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;
  std::vector<std::string> Items;
};

class TQtPeerWindow {
public:
  TQtPeerWindow(int Width, int Height, const std::vector<TPeerControl>& Controls);
  ~TQtPeerWindow();
  TQtPeerWindow(const TQtPeerWindow&) = delete;
  TQtPeerWindow& operator=(const TQtPeerWindow&) = delete;
  // Paints the whole window and every widget in it now, into the window's back buffer.
  void FullRepaint();
  int WidgetCount() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace kvbench
