// The print of a stored inventory issue (type 12) on its layout, with the labels of its marked articles;
// "F12:Email" sends its PDF to the third party.
// Example: SA 000001 of the supermarket sends SalSA000001.PDF and artsaSA000001.PDF with the colas' labels.
#pragma once

#include "ui/impresion_documento.h"

class QLabel;

class Tfimprsalida : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprsalida(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;
  // "F12:Email".
  void enviar_correo();

  QLabel* PEnviando = nullptr;  // "Espere un momento. Enviando correo..."

  // The labels PDF of this issue in the installation's "inventario" folder.
  QString ruta_rotulos() const;

 protected:
  void despues_de_imprimir() override;
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;
};
