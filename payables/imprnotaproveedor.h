// The prints of a supplier debit note (Tfimprnotadbp, type 51) and credit note (Tfimprnotacrp, type 52) on the
// layout of the note's type and prefix, with the posting lines of both books and the support document's QR.
// Example: NDP 000001 prints "Cargos en Cuenta No. NDP000001", its voucher's lines of both books and its CUDS's QR.
#pragma once

#include <map>

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

// What tells the debit note's print from the credit note's.
struct ClaseImpresionNotaProveedor {
  int tipo;
  const char* columna;  // "NDPR" or "NCPR"
  const char* tabla;    // NOTAS_DEBITO_PROVEEDOR / NOTAS_CREDITO_PROVEEDOR
  const char* codigo;   // NDPR_NRONDE / NCPR_NRONCE: the support document's or adjustment note's code
  const char* filas;    // IMPR_NOTADBPR / IMPR_NOTACRPR
  const char* titulo_ventana;
  const char* leyenda;
  const char* titulo;          // job title, before prefix and number
  const char* titulo_paginas;  // the pages' title, before prefix and number
  const char* archivo;         // the PDF's name, before prefix and number
  const char* asunto;          // the e-mail's subject after the company's name
  const char* frase;           // its body's sentence
  int ancho;
  bool debito;
};

class ImpresionNotaProveedor : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  ImpresionNotaProveedor(QWidget* padre, const ClaseImpresionNotaProveedor& clase);

  // Reads the note named by the payables module's hand-over field and clears the field; then hands the note to the
  // one sender (types 51, 52), which submits one without its code and stores the code the print then carries.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  QString id_nota;
  bool nota_anulada = false;
  kv::ClientDataSet* Cimprime_nota;  // Cimprime_notadebito / Cimprime_notacredito
  QLabel* Label1 =
      nullptr;  // the kind's prompt: "Prepare la impresora y presione Imprimir para generar el cargo en cuenta" …
  QPushButton* BotonGrabar = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* Cancelar = nullptr;

  // The value of an item of the note's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);
  // The text of the QR symbol.
  QString texto_qr();
  // "Subtotal": debit note MONTO - ADICIONAL + DTO1M..DTO4M; credit note MONTO + DTOMONTO - ADICIONAL.
  kv::Decimal subtotal() const;

 protected:
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  void abrir_filas();
  QString texto(const char* columna) const;
  std::optional<kv::Decimal> numero(const char* columna) const;
  const ClaseImpresionNotaProveedor clase_;
  QString pin_, consulta_;
  std::map<QString, kv::impresion::ValorItem> valores_;  // the header items of the run under way
};

class Tfimprnotadbp : public ImpresionNotaProveedor {
  Q_OBJECT
 public:
  explicit Tfimprnotadbp(QWidget* padre = nullptr);
};

class Tfimprnotacrp : public ImpresionNotaProveedor {
  Q_OBJECT
 public:
  explicit Tfimprnotacrp(QWidget* padre = nullptr);
};
