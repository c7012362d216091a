// The common part of the print windows (receipt, deposit, cash count, invoice, ...): a small modal dialog
// that prints one document on its layout. It carries the print system, the window's keys (F2 and Enter
// print, F10 prints on the general layout "0000", Esc closes, as each window's table says) and one call
// that runs a layout print end to end: printer preparation, the engine, the options dialog or PDF file,
// and the messages. Around it, what every print window repeats: the items the whole suite's layouts share
// (company letterhead, user, page numbers, the document's copy name and audit mark), the copy counter, closing
// after a print, and sending the document as a PDF by e-mail. A window adds only its layout choice, its item
// names and its print rows.
#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

#include "data/cuenta_correo.h"
#include "data/teclas.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"

namespace kv {
class Attachment;
}

namespace kv::impresion {

enum class ResultadoImpresion {
  Impreso,       // the run reached its destination (printer, preview, file)
  Cancelado,     // the user cancelled the print-options dialog
  SinImpresora,  // "No hay impresoras instaladas." was shown and the window closed
  Fallo,         // the layout could not be drawn or the output not written; the message was shown
};

using kv::ModificadoresTeclas;

// The newest insert row of a document in AUDITORIA: who stored it and when.
struct RegistroAuditoria {
  QDate fecha;
  QTime hora;
  QString usuario;
};
std::optional<RegistroAuditoria> registro_auditoria(int tipo, qlonglong id);

// One more print of a document on its copy counter (INCREMENTE_NROCOPIA), waiting for another desk that is
// counting the same document.
void cuente_copia(kv::Attachment& att, int tipo, qlonglong id);

// What a window's e-mail sends: to whom, under which subject and with which sentence in the body.
struct CorreoDocumento {
  QString destinatarios;  // the customer's address list as stored (commas or semicolons)
  QString nombre_cliente;
  QString asunto;  // after the company's name: "-RECIBO DE CAJA"
  QString frase;   // the body's first line: "Adjunto recibo de caja expedido a su nombre."
  // The whole body when the window writes its own letter (the purchase order's); empty: cuerpo_correo(frase).
  QString cuerpo;
  // The copy's address when the window decides it (the salesperson's); unset: the configured copy address.
  std::optional<QString> copia;
  // The configured copy goes only when it differs from the recipient.
  bool copia_distinta = false;
  // Who has no address, in the message that says so: "El cliente " (the sales documents), "El tercero "...
  QString clase_destinatario = QStringLiteral("El cliente ");
  // More files to attach after the document's PDF, asked once that PDF is written (the files the print made
  // beside it); files that do not exist are left out.
  std::function<QStringList()> adjuntos;
};

// The two schemes of the sales and receivables document prints.
//  - Completo (order, quotation, sales return): layout by the document's prefix or "0000" after F10, the run
//    repeated per copy with the missing layout said per copy, an audit mark per printed copy, PDF-only runs for
//    the e-mail and the messaging service, the window open after a print only when FACTURACION / DOCUMENTOS
//    "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS" is "SI", the automatic notice at opening.
//  - Corto (reservation, payment voucher, receivables documents): layout by type and prefix, copy counter after
//    the run, the window closes after printing; Alt alone held ignores every key, F4 closes, no F10 nor e-mail.
//  - Propio: the window keeps the keys and closing of its own Part (the invoice and the cash prints).
enum class Esquema { Propio, Completo, Corto };

// The automatic e-mail notice of a stored document at the print window's opening (full scheme).
struct AvisoDocumento {
  QString nit;                  // the customer: no notice to the third party of a point of sale
  QString destinatario;         // the customer's CLIE_NOTIFICA
  QString asunto;               // after the company's name: " - PEDIDO No PE000012"
  QString frase;                // "Adjunto pedido expedido a su nombre, por valor de 1,234.5"
  bool copia_distinta = false;  // the configured copy goes only when it differs from the recipient (the order)
};

// The message's body: the window's sentence, two empty lines, a rule and the footer with the maker's address.
QString cuerpo_correo(const QString& frase);

// A setting a print reads, from the configuration loaded at log-in: a missing row takes `defecto`, the value the
// print acts on when nobody made the setting, without the error box of Tfdm::configuracion (a print never stops
// on a setting).
QString configuracion_impresion(const QString& modulo, const QString& categoria, const QString& propiedad,
                                const QString& defecto = QString());

class VentanaImpresion : public QDialog {
  Q_OBJECT
 public:
  explicit VentanaImpresion(QWidget* padre = nullptr);
  ~VentanaImpresion() override;

  SistemaImpresion RvSystem1;
  QString previsualizar;         // configuration "PREVISUALIZAR IMPRESION DE DOCUMENTOS"
  bool formato_general = false;  // F10 was pressed: layout "0000" for the rest of the window's life
  bool solo_pdf = false;         // the next print writes the PDF file instead of printing
  QString nombre_pdf;            // the PDF file's name, without ".PDF"
  QString carpeta_pdf;           // its folder in the installation folder ("inventario"); empty: the folder itself

  // The document printed: its copy counter, copy name and audit mark. 0: none.
  int tipo_documento = 0;
  qlonglong id_documento = 0;
  // Module whose "DOCUMENTOS" / "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO." decides whether
  // a print counts a copy; empty: the window keeps no copy counter.
  QString modulo_copias;
  // Module whose "DOCUMENTOS" / "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO" "SI" keeps the window open
  // after a print for more copies; empty: the window closes after every print command.
  QString modulo_espera;
  // "PAGINAS TOTALES": the run is drawn once in memory first to count its pages.
  bool contar_paginas = false;

  // The print command (the window's "F2: Imprimir").
  virtual void imprimir() = 0;

  // Sets the keys and the closing of a scheme (Propio is the default: nothing changes).
  void usar_esquema(Esquema e);
  Esquema esquema() const { return esquema_; }
  // Full scheme: the AUDITORIA type of the "printed" mark (238 order, 239 quotation); 0: no mark.
  int marca_impresion = 0;
  // Writes the "printed" mark of the document (AUDI_COD = prefix + number).
  void escribir_marca(const QString& codigo);
  // The user's incomplete mail account is told with its sender, host and user (the order), or only with the
  // short text (the quotation and the other windows).
  bool detalle_cuenta_correo = false;
  // The notice of the full scheme: PDF-only run, then the e-mail to the customer's notification address.
  void aviso_automatico(const AvisoDocumento& aviso);

  // The window's keys, acting whatever modifier is held unless the window says otherwise: F2 and Enter print,
  // F10 sets formato_general and prints, Esc closes. A window changes its own entries.
  kv::TablaTeclas* teclas;
  void SBSalirClick();

  // Runs one layout print with the engine. Shows every message itself; warnings about layout rows that
  // could not be drawn go once to the status bar. A run that reached its destination counts a copy of the
  // document (modulo_copias).
  ResultadoImpresion imprimir_formato(const FormatoImpresion& formato, const Variante& variante, DatosImpresion datos,
                                      const Preparacion& preparacion);
  // The printer of a one-walk print: the layout's own, the default one (or the dialog's), or the layout's own only
  // when the print goes straight to it without a preview.
  enum class ImpresoraPase { DelFormato, Predeterminada, DelFormatoSinVista };
  // A document printed in one walk of its layout, without a closing pass, previewed as configured, under `titulo`:
  // kSinFormato is told when `formato` is missing. The window closes afterwards, unless no printer was installed
  // (the run closed it then).
  void imprimir_un_pase(const std::optional<FormatoImpresion>& formato, const QString& titulo, DatosImpresion datos,
                        Variante variante, ImpresoraPase impresora = ImpresoraPase::DelFormato);
  // Several printouts of one layout in one job (one PDF file): each starts on a new page, at page 1 or, with
  // `paginas_seguidas`, at the page after the last one of the printout before it.
  ResultadoImpresion imprimir_tramos(const FormatoImpresion& formato, const Variante& variante,
                                     std::vector<DatosImpresion> tramos, const Preparacion& preparacion,
                                     bool paginas_seguidas = false);

  // Page state of the run under way, for items such as "NUMERO PAGINA".
  int numero_pagina() const;
  int lineas_pagina() const;
  // Pages drawn by the last run.
  int paginas_impresas() const { return paginas_; }
  // Pages of the run under way, counted beforehand (contar_paginas); 0 before the count.
  int paginas_totales() const { return paginas_totales_; }

  // The items every layout may show, whatever the document: "NOMBRE COMPANIA", "DIR COMPANIA", "TELS COMPANIA"
  // (the user's branch when the user has one), "NIT COMPANIA", "ENCABEZA COMPANIA", "LOGO COMPANIA", "NOMBRE
  // USUARIO", "CODIGO USUARIO", "NUMERO PAGINA", "PAGINAS TOTALES", and for the document "NOMBRE COPIA",
  // "FECHA REGISTRO", "HORA REGISTRO", "USUARIO REGISTRO". Nada for any other name.
  ValorItem item_comun(const QString& dato);

  // The copy name of the print about to be made ("ORIGINAL", "COPIA 1"...); empty without counter.
  QString nombre_copia() const;

  // The end of a print command: the window closes unless it waits for more copies. Inside an e-mail command
  // the closing waits for the e-mail's end.
  void fin_de_comando();

  // The print command in PDF-only mode: the PDF file the command wrote, or empty when it wrote none (no layout,
  // a failure). solo_pdf is off again whatever happens. The e-mail and the messaging senders hand this file on.
  virtual QString generar_pdf();
  // The PDF file of the document: nombre_pdf + ".PDF" in carpeta_pdf of the installation folder (made when
  // missing).
  QString ruta_pdf_documento() const;

  // The e-mail command ("F12:Email"): the document's PDF to the customer from the user's own mail account.
  void AdvGlowButton1Click();
  // An e-mail refused before its print (no mail account, no address) leaves the window open for a print on paper;
  // otherwise every e-mail command ends as a print command does.
  bool abierta_sin_correo = false;

  // A window of fixed size centred in the main window's client area: top = ceil((client height - height - a) /
  // 2), left = ceil((client width - width - b) / 2).
  void colocar_centrada(int ancho, int alto, int a, int b);

 protected:
  void showEvent(QShowEvent* e) override;
  // What the window's e-mail sends; nullopt when the window sends none.
  virtual std::optional<CorreoDocumento> correo_documento() { return std::nullopt; }

 private:
  const QHash<QString, QString>& sucursal();
  void enviar_correo(const CorreoDocumento& documento);
  // The user's mail account; nullopt, after saying so, when it is incomplete.
  std::optional<kv::CuentaCorreoUsuario> cuenta_lista();
  // Sends a message with the document's PDF from that account; false, after "ERROR: ...", when it failed.
  bool despachar(const kv::CuentaCorreoUsuario& cuenta, const QStringList& para, const QStringList& copia,
                 const QString& asunto, const QString& cuerpo, const QStringList& archivos);

  std::unique_ptr<MotorFormato> motor_;
  int paginas_ = 0;
  int paginas_totales_ = 0;
  bool en_correo_ = false;
  bool correo_impreso_ = false;  // the e-mail command reached its print
  std::optional<ResultadoImpresion> ultimo_resultado_;
  int margen_alto_ = -1, margen_ancho_ = -1;
  std::optional<QHash<QString, QString>> sucursal_;
  std::optional<std::optional<RegistroAuditoria>> auditoria_;
  Esquema esquema_ = Esquema::Propio;
};

// The status-bar text for the layout rows a run skipped or printed otherwise; empty when there were none.
QString texto_advertencias(const FormatoImpresion& formato, const QStringList& advertencias);

}  // namespace kv::impresion
