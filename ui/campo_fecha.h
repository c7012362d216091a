// The program's date field, which every fecha() of a layout makes: "yyyy/MM/dd" typed as a masked field is (a digit
// takes the place of the one under the cursor and the separators are stepped over; a letter is not taken), Tab leaves
// it for the next control, and a text that is not a whole date is never taken for another one: leaving the field
// for another control of the window says so and keeps the keys there, and what reads the field for a query or a
// print (fecha_del_campo) refuses it naming the field.
// Example: "2026/12/25" with the cursor before the day, "01" typed: "2026/12/01".
#pragma once

#include <QDateEdit>
#include <optional>

namespace kv::ui {

class CampoFecha : public QDateEdit {
  Q_OBJECT
 public:
  explicit CampoFecha(QWidget* padre = nullptr);

  // The date the text shows when it is a whole valid one; an empty date's special text gives the lowest date.
  std::optional<QDate> fecha_escrita() const;

 protected:
  bool focusNextPrevChild(bool siguiente) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // A digit typed over the place at the cursor (a selection emptied first), Backspace and Delete emptying a place,
  // a separator going to the next part; false for any other key.
  bool editar(QKeyEvent* e);
  void mostrar_texto(const QString& texto, int cursor);
  bool avisando_ = false;
};

// The date a query or a print reads from a date field: the one its text shows. A text that is not a whole date is
// told with the field's caption, the field takes the keys to be mended, and the operation stops (kv::Abortar).
QDate fecha_del_campo(QDateEdit* campo);

}  // namespace kv::ui
