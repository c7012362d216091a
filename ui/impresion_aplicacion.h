// The print of an application on the layout of its type and prefix (never the general one): the header, one detail
// line per applied document and the closing part. One window, a row per side: the receivables application (type 43,
// Tfimprimeplicacion) crosses payables too, in a block of their own after the detail (its first line one pitch below
// the cross items, a line counter of its own); the payables application (type 53, Tfimpraplicacionp) starts its
// detail one line down on the first page, draws the logo there only and numbers its pages. F2 prints, Esc and F4
// close, the window closes after a print. The application views open them. Besides the items of each side's
// layouts, "TOTAL ABONO", "TOTAL RETEFUENTE", "TOTAL RETEIVA" and "TOTAL RETEICA" print the sums of the applied
// documents' amounts, as the view's grid sums them.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

// What tells one side's application print from the other's.
struct LadoAplicacion {
  int tipo;
  QString* (*entrega)();  // the data module's hand-over field
  const char* consulta_anulado;
  const char* filas;          // IMPR_APLICLIE / IMPR_APLIPROV
  const char* modulo;         // the settings module of its preview; empty: the running module's
  const char* modulo_copias;  // of its copy counter
  const char* boton_imprimir;
  const char* boton_salir;
  bool con_correo;  // the customer's shows a "F12:Email" that does nothing
  bool con_cruces;  // the payables it crossed, in a block after the detail
  const char* titulo;
  const char* titulo_paginas;
  int primera_linea;  // the detail line of the first row on the first page
  bool cliente;
};

class ImpresionAplicacion : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  ImpresionAplicacion(QWidget* padre, const LadoAplicacion& lado);

  // Reads the application named by the side's hand-over field and clears the field.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  bool documento_anulado = false;
  kv::ClientDataSet* CImpaplica;  // impr_apliclie / impr_apliprov
  kv::ClientDataSet* CImpcruces;  // impr_cruces(43, id)
  QLabel* Label1 = nullptr;
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // the customer's "F12:Email", no action

  // The value of a header or closing item; of a detail item for a print row; of a cross item for a cross row.
  kv::impresion::ValorItem item(const QString& dato);
  kv::impresion::ValorItem item_detalle(const QString& dato, int fila) const;
  kv::impresion::ValorItem item_cruce(const QString& dato, int fila) const;

 private:
  QString texto(const char* columna) const;
  const LadoAplicacion& lado_;
  std::vector<int> filas_detalle_;  // the print rows that carry an applied document
};

class Tfimprimeplicacion : public ImpresionAplicacion {
  Q_OBJECT
 public:
  explicit Tfimprimeplicacion(QWidget* padre = nullptr);
};

class Tfimpraplicacionp : public ImpresionAplicacion {
  Q_OBJECT
 public:
  explicit Tfimpraplicacionp(QWidget* padre = nullptr);
};

namespace kv {
// "CRUCE TOTAL ABONO": what a crossed payable took in all, its applied amount plus the withholdings on it.
Decimal total_abono_cruce(const Decimal& abono, const Decimal& rtfte, const Decimal& rtiva, const Decimal& rtica);
}  // namespace kv
