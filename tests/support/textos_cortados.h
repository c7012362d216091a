// Texts a user cannot read whole: a label, button or check box whose text is wider (or taller) than the room its
// widget gives it, a field squeezed below its own height, a field only read (a name, an amount shown) or a closed
// list narrower than its text, or any of them lying outside what the window shows of itself (the screen, for a
// window of its own or one a modal run shows; contents that scroll inside their window are reached by scrolling).
// Window tests call it on each window they open, at the size the real main window gives it at 1366×768.
#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

namespace kv::test {

// The screen the windows are checked at.
inline constexpr QSize kPantalla{1366, 768};

// One line per cut text: the widget's name, its text and the room it needs and has. Empty when all fit.
QStringList textos_cortados(QWidget* ventana);

}  // namespace kv::test
