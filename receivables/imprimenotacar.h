// The prints of a customer debit note (Tfimprimenotadebitocar, type 41) and credit note (Tfimprimenotacreditocar,
// type 42) on the layout of the note's type and prefix, with the posting lines of both books and the QR.
// Example: ND 000302, in dollars at 4,000, offers "Imprimir nota en moneda extranjera", ticked.
#pragma once

#include "printing/ventana_impresion.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

// What tells the debit note's print from the credit note's.
struct ClaseImpresionNota {
  int tipo;
  const char* columna;  // "NDCL" or "NCCL"
  const char* tabla;    // NOTAS_DEBITO_CLIENTES / NOTAS_CREDITO_CLIENTES
  const char* cude;     // NDCL_NRONDE / NCCL_NRONCE
  const char* filas;    // IMPR_NOTADBCL / IMPR_NOTACRCL
  const char* titulo_ventana;
  const char* titulo;  // job title, before prefix and number
  int ancho, alto;
  bool debito;
};

class ImpresionNotaCartera : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  ImpresionNotaCartera(QWidget* padre, const ClaseImpresionNota& clase);

  // Reads the note named by the data module's hand-over field and clears the field; then submits the electronic
  // note when it has no code yet (kv::fe::enviar) and keeps the code it has.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  QString id_nota;
  QString cude_nota;
  bool documento_anulado = false;
  kv::ClientDataSet* CImpnota;
  QLabel* Label1 = nullptr;       // "Prepare la impresora y presione Imprimir para generar la nota"
  QCheckBox* CBMoneda = nullptr;  // "Imprimir nota en moneda extranjera"
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email", no action

  // The value of an item of the note's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);
  // The text of the QR symbol.
  QString texto_qr();

 private:
  void abrir_filas();
  QString texto(const char* columna) const;
  std::optional<kv::Decimal> numero(const char* columna) const;
  const ClaseImpresionNota clase_;
  QString consulta_dian_;
};

class Tfimprimenotadebitocar : public ImpresionNotaCartera {
  Q_OBJECT
 public:
  explicit Tfimprimenotadebitocar(QWidget* padre = nullptr);
};

class Tfimprimenotacreditocar : public ImpresionNotaCartera {
  Q_OBJECT
 public:
  explicit Tfimprimenotacreditocar(QWidget* padre = nullptr);
};
