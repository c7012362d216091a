// The print of an advance on the layout of its type and prefix (never the general one), in one walk of the layout:
// no detail, no posting lines, one page; a cancelled advance carries "anulado.bmp" across the whole page. One
// window, a row per side: the customer's advance (type 45, Tfimprimeanticiposcar) and the supplier's (type 55,
// Tfimpranticipoprv), each with its hand-over field, print rows, items, settings module and captions. F2 prints,
// Esc and F4 close, the window closes after a print. Example: the supplier advance ANP 000001 prints "Anticipo
// Proveedor No. ANP000001" with its supplier's code.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

// What tells one side's advance print from the other's.
struct LadoAnticipo {
  int tipo;
  QString* (*entrega)();  // the data module's hand-over field
  const char* tabla;      // its table and void column, for the cancelled flag
  const char* columna_id;
  const char* columna_anulado;
  const char* filas;   // IMPR_ANTICLIE / IMPR_ANTIPROV
  const char* modulo;  // the settings module of its preview and copy counter; empty: the running module's
  const char* modulo_copias;
  const char* boton_imprimir;
  const char* boton_salir;
  bool con_correo;     // the customer's shows a "F12:Email" that does nothing
  bool con_impresora;  // the layout's printer (FORM_IMPRE) and paper are used
  const char* titulo;  // the job's title, before prefix and number
  const char* titulo_paginas;
  int alto;
  bool cliente;
};

class ImpresionAnticipo : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  ImpresionAnticipo(QWidget* padre, const LadoAnticipo& lado);

  // Reads the advance named by the side's hand-over field and clears the field.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  QString id_anticipo;
  bool documento_anulado = false;
  kv::ClientDataSet* CImpanticipo;
  QLabel* Label1 = nullptr;
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // the customer's "F12:Email", no action

  // The value of an item of the side's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);

 private:
  QString texto(const char* columna) const;
  std::optional<kv::Decimal> numero(const char* columna) const;
  const LadoAnticipo& lado_;
};

class Tfimprimeanticiposcar : public ImpresionAnticipo {
  Q_OBJECT
 public:
  explicit Tfimprimeanticiposcar(QWidget* padre = nullptr);
};

class Tfimpranticipoprv : public ImpresionAnticipo {
  Q_OBJECT
 public:
  explicit Tfimpranticipoprv(QWidget* padre = nullptr);
};
