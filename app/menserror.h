// The error dialog "Mensaje de error o advertencia": the translated text of a failure, with buttons to copy the raw
// message and to ask the assistant what it means.
// Example: a store the database refused shows its Spanish text; the assistant's button opens "Chat Ketrova".
#pragma once

#include "ui/ventana.h"

class QLabel;
class QPushButton;

class Tfmenserror : public kv::Dialogo {
  Q_OBJECT
 public:
  explicit Tfmenserror(QWidget* parent = nullptr);

  QString mensaje;  // the raw message
  QLabel* Label1;   // the message
  QPushButton* Button1;
  QPushButton* AdvGlowButton1;  // copy
  QPushButton* AdvGlowButton2;  // ask the assistant

  void Button1Click();
  void AdvGlowButton1Click();
  void AdvGlowButton2Click();

  // Shows the dialog modally through the dialog seam.
  static void mostrar(const QString& texto, const QString& mensaje);
};
