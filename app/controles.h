// Small builders of the controls the windows share.
#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace kv {

// A read-only field that the Tab key skips, e.g. the user's name beside the user code.
QLineEdit* campo_solo_lectura(QWidget* padre, const QString& nombre);

}  // namespace kv
