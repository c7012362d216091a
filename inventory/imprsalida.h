// The print of a stored inventory issue (type 12) on its layout (type 12 and the prefix, "0000" after
// F10), as the entry's print (inventory/imprentrada.h) with the vocabulary (last cost and its total), the
// layout's FORM_IMPRE as the printer's own name and the report titled "Salida  No. " once drawn. Every print also
// writes the labels of the lines whose article is marked for labels to "inventario/artsa<prefix><number>.PDF"
// (INVENTARIO/SALIDAS "IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR"), through the label window.
// "F12:Email" (the button only) sends "inventario/Sal<prefix><number>.PDF" to the third party from the
// user's mail account, with the labels PDF and the configured extra file when there are labels. Example: SA 000001
// of the supermarket sends SalSA000001.PDF and artsaSA000001.PDF with the colas' labels.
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
