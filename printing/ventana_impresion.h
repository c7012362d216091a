// The common part of the print windows (receipt, deposit, cash count, invoice, ...): a small modal dialog
// that prints one document on its layout. It carries the print system, the window's keys (F2 and Enter
// print, F10 prints on the general layout "0000", Esc closes, as each window's table says) and one call
// that runs a layout print end to end: printer preparation, the engine, the options dialog or PDF file,
// and the messages. A window adds only its layout choice, its item names and its print rows.
#pragma once

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

#include "data/teclas.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"

namespace kv::impresion {

enum class ResultadoImpresion {
  Impreso,       // the run reached its destination (printer, preview, file)
  Cancelado,     // the user cancelled the print-options dialog
  SinImpresora,  // "No hay impresoras instaladas." was shown and the window closed
  Fallo,         // the layout could not be drawn or the output not written; the message was shown
};

using kv::ModificadoresTeclas;

class VentanaImpresion : public QDialog {
  Q_OBJECT
 public:
  explicit VentanaImpresion(QWidget* padre = nullptr);
  ~VentanaImpresion() override;

  SistemaImpresion RvSystem1;
  QString previsualizar;         // configuration "PREVISUALIZAR IMPRESION DE DOCUMENTOS"
  bool formato_general = false;  // F10 was pressed: layout "0000" for the rest of the window's life
  bool solo_pdf = false;         // the next print writes the PDF file instead of printing
  QString nombre_pdf;

  // The print command (the window's "F2: Imprimir").
  virtual void imprimir() = 0;

  // The window's keys, acting whatever modifier is held unless the window says otherwise: F2 and Enter print,
  // F10 sets formato_general and prints, Esc closes. A window changes its own entries.
  kv::TablaTeclas* teclas;
  void SBSalirClick();

  // Runs one layout print with the engine. Shows every message itself; warnings about layout rows that
  // could not be drawn go once to the status bar.
  ResultadoImpresion imprimir_formato(const FormatoImpresion& formato, const Variante& variante, DatosImpresion datos,
                                      const Preparacion& preparacion);

  // Page state of the run under way, for items such as "NUMERO PAGINA".
  int numero_pagina() const;
  int lineas_pagina() const;
  // Pages drawn by the last run.
  int paginas_impresas() const { return paginas_; }

 private:
  std::unique_ptr<MotorFormato> motor_;
  int paginas_ = 0;
};

// The status-bar text for the layout rows a run skipped or printed otherwise; empty when there were none.
QString texto_advertencias(const FormatoImpresion& formato, const QStringList& advertencias);

}  // namespace kv::impresion
