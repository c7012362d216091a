/*
 * Shows one stored customer note, debit or credit, in a window whose differences all come from a
 * descriptor: table, column prefix, messages, print window and posting member. The constructor
 * lays out the widgets and prepares the query; FormCreate then takes the note id from the shared
 * data module, checks the access right, opens the row and lets mostrar_nota fill the fields and
 * work out the totals. The row stays open in CNota because printing and posting read it later, so
 * both depend on FormCreate having succeeded. Printing hands the id on through the same shared
 * field that brought it in, and FormClose closes the row.
 */
#include "receivables/consnotacar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/retencion_cree.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {

const char* kAccesoNegadoConsnotacar = "Acceso no permitido. comuníquese con el administrador del sistema.";

// columna is a prefix that col() completes, so "NDCL" and "MONTO" give NDCL_MONTO; cude is already
// a whole column name and is read as it stands. tipo goes to the audit line and to the lookup of
// the cancellation reason.
const ClaseNotaCartera kDebitoConsnotacar{.tipo = 41,
                                          .columna = "NDCL",
                                          .tabla = "NOTAS_DEBITO_CLIENTES",
                                          .cude = "NDCL_NRONDE",
                                          .opcion = 11,
                                          .sin_nota = "No se encuentra la Nota Debito solicitada",
                                          .impresion = "Tfimprimenotadebitocar",
                                          .contable = kv::Contable::notadb,
                                          .debito = true};
// tabla and columna must stay a matching pair, because the query is assembled from both: here
// SELECT * FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?.
const ClaseNotaCartera kCreditoConsnotacar{.tipo = 42,
                                           .columna = "NCCL",
                                           .tabla = "NOTAS_CREDITO_CLIENTES",
                                           .cude = "NCCL_NRONCE",
                                           .opcion = 21,
                                           .sin_nota = "No se encuentra el Nota Credito solicitada",
                                           .impresion = "Tfimprimenotacreditocar",
                                           .contable = kv::Contable::notacr,
                                           .debito = false};

// For display only: the totals are added up as Decimal values and turned into grouped text with
// two decimals at the very end.
QString con_miles(const kv::Decimal& d) { return d.toGrouped(2); }

}  // namespace

// clase_ keeps its own copy of the descriptor, and clase.debito decides which widgets exist at
// all. The id is bound and the row opened later, in FormCreate, so until then the fields hold no
// data.
VistaNotaCartera::VistaNotaCartera(QWidget* parent, const ClaseNotaCartera& clase)
    : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo), clase_(clase) {
  const bool db = clase.debito;
  setWindowFlag(Qt::Window);
  // The debit view is the larger one, as it alone has the due date, the AutoRenta row and the
  // groups for the dated discount and the VAT bases.
  const int ancho = db ? 535 : 487, alto = db ? 527 : 444;
  colocacion = kv::Colocacion::centrada(ancho, alto, 80, 80);
  resize(ancho, alto);

  CNota = new kv::ClientDataSet("CNota", this);
  CNota->set_conexion(&fdm->Ketrova);
  // SQL parameters can stand for values but not for table or column names, so those two are pasted
  // in as text from the constants above, while the id remains a bound parameter.
  CNota->set_sql(QString("SELECT * FROM %1 WHERE %2_ID = ?").arg(clase.tabla, clase.columna));

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  const Opciones corto{.ancho = 60, .solo_lectura = true, .monto = true};
  // Builds a row with a narrow percentage and a stretching amount. The pointers come in by
  // reference so that the widgets end up in the class members rather than in local copies.
  auto par = [&](QLineEdit*& p, const char* np, QLineEdit*& m, const char* nm) {
    return fila({campo(p, np, corto), campo(m, nm, rm).estirar(1)});
  };
  construir(
      this,
      columna(
          {// Two columns: at the counter's screen size one would squeeze every field below its height.
           fila({formulario(
                     {
                         {QString::fromUtf8("Número:"),
                          fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                                campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), estirar()})},
                         {"Fecha:", fila({campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}),
                                          db ? etiqueta("Vence:") : nada(),
                                          db ? campo(EVence, "EVence", {.ancho = 90, .solo_lectura = true}) : nada(),
                                          estirar()})},
                         {"Nit", fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                       campo(ENombre, "ENombre", ro).estirar(1),
                                       campo(ESucursal, "ESucursal", {.ancho = 40, .solo_lectura = true})})},
                         {"Cobrador:", campo(ECobrador, "ECobrador", ro)},
                         {"Vendedor:", campo(EVendedor, "EVendedor", ro)},
                         {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                         {QString::fromUtf8("Observación:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                                   [](QPlainTextEdit* e) {
                                                                                     // A read-only text box can still take the focus,
                                                                                     // which SBImprimirClick relies on.
                                                                                     e->setReadOnly(true);
                                                                                     e->setMaximumHeight(48);
                                                                                   })},
                         {"Aplicar a:", fila({lista(CBAplica, "CBAplica", {.ancho = 100}),
                                              campo(ENumAplica, "ENumAplica", ro).estirar(1)})},
                         {"Tipo nota:", campo(ETipoNota, "ETipoNota", ro)},
                         {QString::fromUtf8("Factura Electrónica:"),
                          fila({campo(EFactele, "EFactele", {.ancho = 110, .solo_lectura = true}),
                                etiqueta("Fecha factura:"),
                                campo(EFecFac, "EFecFac", {.ancho = 90, .solo_lectura = true})})},
                         {"", fila({etiqueta(LTrm, "LTrm", "Tasa de cambio:"), campo(ETrm, "ETrm", rm)})},
                         {"", casilla(CBSinRef, "CBSinRef", "Enviar sin referencia a factura")},
                     })
                     .estirar(3),
                 formulario(
                     {
                         {"Monto:", campo(EMonto, "EMonto", rm)},
                         {"Descuento:", par(EDtoPorc, "EDtoPorc", EDtoMonto, "EDtoMonto")},
                         {"Adicional:", campo(EAdicional, "EAdicional", rm)},
                         {"Extra:", campo(EExtra, "EExtra", rm)},
                         {"Iva:",
                          fila({campo(EIvaPorc, "EIvaPorc", corto), campo(EIvaMonto, "EIvaMonto", rm).estirar(1),
                                db ? boton(SBBases, "SBBases", "...", {.ancho = 24, .junto_campo = true}) : nada()})},
                         {db ? "Imp. Beb. Azuc.:" : "Imp.Beb.Az.:", campo(EImpBa, "EImpBa", rm)},
                         {db ? "Imp.Ultrap.:" : "Imp.Ultraproc:", par(EImpUpp, "EImpUpp", EImpUpm, "EImpUpm")},
                         {"Retefuente:", par(ERtfPorc, "ERtfPorc", ERtfMonto, "ERtfMonto")},
                         {"Reteiva:", par(ERtivaPorc, "ERtivaPorc", ERtivaMonto, "ERtivaMonto")},
                         {"Reteica:", par(ERticaPorc, "ERticaPorc", ERticaMonto, "ERticaMonto")},
                         {db ? "AutoRenta:" : "", db ? par(ECreePorc, "ECreePorc", ECreeMonto, "ECreeMonto") : nada()},
                         {"Total:", campo(ETotal, "ETotal", rm)},
                         {"Neto:", campo(ENeto, "ENeto", rm)},
                         {db ? QString::fromUtf8("Comisiòn:") : QString::fromUtf8("Comisión:"),
                          par(EComiPorc, "EComiPorc", EComiMonto, "EComiMonto")},
                     })
                     .estirar(2)}),
           db ? grupo(GDescuento, "GDescuento", "Descuento",
                      fila({etiqueta("Fecha:"), campo(EFechaDto, "EFechaDto", {.ancho = 90, .solo_lectura = true}),
                            etiqueta("Descuento: "), campo(EDtofPorc, "EDtofPorc", corto), etiqueta("%"),
                            etiqueta("Monto Descuento"), campo(EDtofMonto, "EDtofMonto", rm)}))
              : nada(),
           db ? grupo(GBases, "GBases", "Bases de IVA",
                      columna({formulario({{"Exentos:", campo(EExento, "EExento", rm)},
                                           {"Gravados 1:", fila({etiqueta("Base"), campo(EBase1, "EBase1", rm),
                                                                 etiqueta("I.V.A."), campo(EIva1, "EIva1", rm)})},
                                           {"Gravados 2:", fila({etiqueta("Base"), campo(EBase2, "EBase2", rm),
                                                                 etiqueta("I.V.A."), campo(EIva2, "EIva2", rm)})},
                                           {"Gravados 3:", fila({etiqueta("Base"), campo(EBase3, "EBase3", rm),
                                                                 etiqueta("I.V.A."), campo(EIva3, "EIva3", rm)})}}),
                               fila({estirar(), boton(SBContinua, "SBContinua", "F5:Continua")})}))
              : nada(),
           panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado")})), etiqueta(LAuditoria, "LAuditoria"),
           fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                 boton(SpeedButton1, "SpeedButton1", "F11:Contabilidad"), estirar(),
                 boton(SBSalir, "SBSalir", "Esc:Salir")})},
          4));
  // Stays hidden unless mostrar_nota finds the note cancelled.
  PAnulado->hide();
  if (db) {
    // The VAT bases are filled with the rest but appear only on request: SBBases shows the group
    // and SBContinua hides it again.
    GBases->hide();
  } else {
    // On a credit note the conditional expressions above choose nada(), so these members were
    // never given a widget. Null gives them a defined value; code that uses them must still test
    // clase_.debito first, as mostrar_nota does.
    EVence = nullptr;
    ECreePorc = ECreeMonto = nullptr;
    GDescuento = GBases = nullptr;
    SBBases = SBContinua = nullptr;
  }
  // A combo box has no read-only mode, so it is disabled instead; mostrar_nota can still change
  // its single entry from code.
  CBAplica->setEnabled(false);

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  // The key does not pass through the button, so its enabled state has to be tested by hand. That
  // is how F11 stays inactive on a cancelled note.
  teclas->agregar(Qt::Key_F11, [this] {
    if (SpeedButton1->isEnabled()) SpeedButton1Click();
  });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // Both buttons exist only in the debit layout; on a credit note their pointers are null and must
  // not be connected.
  if (db) {
    kv::al_pulsar(SBBases, [this] {
      GBases->show();
      EExento->setFocus();
    });
    kv::al_pulsar(SBContinua, [this] { GBases->hide(); });
  }
}

// Completes a column name with the descriptor's prefix: for a credit note, "IVAMONTO" becomes
// NCCL_IVAMONTO. Columns without the prefix, such as PREF_PRE, TERC_NIT, COBR_COD and VEND_COD,
// are read by their own names instead.
QString VistaNotaCartera::col(const char* nombre) const { return QString(clase_.columna) + "_" + nombre; }

// Returns false, after a message, when the user lacks the right or the id finds no row; true means
// the fields are filled and CNota is open.
bool VistaNotaCartera::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // This must be a reference: with a copy, the clearing below would leave the id standing in the
  // data module.
  QString& campo_id = clase_.debito ? fdmcar->id_notadb : fdmcar->id_notacr;
  // Empty or non-numeric text converts to 0, so a missing id is searched as 0 and not reported
  // separately.
  id_ = campo_id.toInt();
  // The hand-over field is the opener's only for this opening, whatever becomes of it.
  campo_id.clear();

  // Has to be read before mostrar_nota, which asks this rule whether the self-withholding comes
  // off the net.
  cree_ = kv::ReglaCree::leer();

  // The id has already been taken and cleared at this point, so a refusal leaves nothing behind
  // for the next opening.
  if (!fdm->valide_acceso("CARTERA", clase_.opcion)) {
    kv::mostrar(QString::fromUtf8(kAccesoNegadoConsnotacar));
    return false;
  }
  // The setting governs only whether the exchange rate is visible; mostrar_nota fills ETrm either
  // way.
  const bool trm =
      fdm->configuracion("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA") == "SI";
  LTrm->setVisible(trm);
  ETrm->setVisible(trm);

  CNota->set_parametros({id_});
  CNota->abrir();
  if (CNota->vacio()) {
    kv::mostrar(QString::fromUtf8(clase_.sin_nota));
    return false;
  }
  mostrar_nota();
  return true;
}

// Expects CNota on an existing row and cree_ already loaded. The short helpers below read through
// col(), so one body serves both kinds of note, and debit-only widgets are touched only under db.
void VistaNotaCartera::mostrar_nota() {
  const bool db = clase_.debito;
  auto d = [this](const char* c) { return CNota->decimal(col(c)); };
  auto t = [this](const char* c) { return CNota->texto(col(c)).trimmed(); };
  // A null date column gives an invalid QDate, which is shown as blank.
  auto f = [this](const char* c) {
    const QDate fecha = CNota->valor(col(c)).toDate();
    return fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString();
  };
  auto numero = [](const kv::Decimal& v, int decimales) { return v.toString(decimales); };
  setWindowTitle(db ? "Consulta Nota Debito" : "Consulta Nota Credito ");
  EPrefijo->setText(CNota->texto("PREF_PRE").trimmed());
  ENumero->setText(t("NUMERO"));
  EFecha->setText(f("FECHA"));
  if (db) EVence->setText(f("VENCE"));
  const QString nit = CNota->texto("TERC_NIT").trimmed();
  ENit->setText(nit);
  // A debit note names only active third parties; a credit note names any, inactive ones too.
  ENombre->setText(
      db ? fdmter->nom_tercero(nit)
         : kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?", {nit})));
  ESucursal->setText(t("SUCURSAL"));
  ECobrador->setText(kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ?", {CNota->valor("COBR_COD")})));
  EVendedor->setText(kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = ?", {CNota->valor("VEND_COD")})));
  EConcepto->setText(t("CONC"));
  EObs->setPlainText(CNota->texto(col("OBS")));
  EMonto->setText(con_miles(d("MONTO")));
  EDtoPorc->setText(numero(d("DTOPORC"), 2));
  EDtoMonto->setText(numero(d("DTOMONTO"), 2));
  EAdicional->setText(numero(d("ADICIONAL"), 2));
  EExtra->setText(numero(d("EXTRA"), 2));
  EIvaPorc->setText(numero(d("IVAPORC"), 2));
  EIvaMonto->setText(con_miles(d("IVAMONTO")));
  EImpBa->setText(numero(d("IMPBA"), 2));
  EImpUpp->setText(numero(d("IMPUPP"), 2));
  EImpUpm->setText(numero(d("IMPUPM"), 2));
  // Source, ICA and self-withholding rates are shown with four decimals because they can be finer
  // than hundredths: 0.966 could not be shown in full with two.
  ERtfPorc->setText(numero(d("RTFTEPORC"), 4));
  ERtfMonto->setText(con_miles(d("RTFTEMONTO")));
  ERtivaPorc->setText(numero(d("RTIVAPORC"), 2));
  ERtivaMonto->setText(con_miles(d("RTIVAMONTO")));
  ERticaPorc->setText(numero(d("RTICAPORC"), 4));
  ERticaMonto->setText(con_miles(d("RTICAMONTO")));
  if (db) {
    ECreePorc->setText(numero(d("RTCREE"), 4));
    ECreeMonto->setText(numero(d("RTCREEM"), 2));
  }
  // Gross total, kept as a member for totalconiva(). With an amount of 100,000 and VAT of 19,000,
  // the other terms being zero, it is 119,000. The discount and the additional amount are
  // displayed but do not enter the sum.
  totalconiva_ = d("MONTO") + d("IVAMONTO") + d("IMPBA") + d("IMPUPM") + d("EXTRA");
  // Net total: from 119,000, withholdings of 2,500, 2,850 and 966 leave 112,684. If the rule then
  // asks for it, a self-withholding of 400 brings it to 112,284. That step also applies to credit
  // notes, whose view has no field for the self-withholding.
  total_ = totalconiva_ - d("RTFTEMONTO") - d("RTIVAMONTO") - d("RTICAMONTO");
  // The self-withholding is the company's own until the date it became self-withholder.
  if (cree_.resta(CNota->valor(col("FECHA")).toDate())) total_ = total_ - d("RTCREEM");
  ETotal->setText(con_miles(totalconiva_));
  ENeto->setText(con_miles(total_));
  EComiPorc->setText(numero(d("COMIPORC"), 2));
  EComiMonto->setText(con_miles(d("COMIMONTO")));
  ETrm->setText(CNota->texto(col("TRM")));
  // Each kind of note tests a single code and treats the rest alike: on a debit note 33 reads
  // DEVOLCLI and anything else NOTACRCL; on a credit note 31 reads FACTVENT and anything else
  // NOTADBCL.
  const int tipo_aplica = int(CNota->entero(col("TIPODOCAPL")));
  // Emptied first so the list holds one entry; Qt makes the first item added to an empty combo box
  // the current one, so no selection call is needed.
  CBAplica->clear();
  CBAplica->addItem(db ? (tipo_aplica == 33 ? "DEVOLCLI" : "NOTACRCL") : (tipo_aplica == 31 ? "FACTVENT" : "NOTADBCL"));
  ENumAplica->setText(t("NUMDOCAPL"));
  ETipoNota->setText(kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT NCTI_NOMBRE FROM NOTAS_CARTERA_TIPOS WHERE NCTI_ID = ?", {CNota->valor(col("TIPO"))})));
  EFactele->setText(t("FACTELE"));
  EFecFac->setText(f("FECFAC"));
  // Starts from the stored flag, but the box remains enabled: the user may tick it, and
  // SBImprimirClick reads it when printing.
  CBSinRef->setChecked(t("SINREF") == "S");
  if (db) {
    EFechaDto->setText(f("FECHADTO"));
    EDtofPorc->setText(numero(d("DTOFPORC"), 2));
    EDtofMonto->setText(con_miles(d("DTOFMONTO")));
    EExento->setText(con_miles(d("EXENTO")));
    EBase1->setText(con_miles(d("BASE1")));
    EBase2->setText(con_miles(d("BASE2")));
    EBase3->setText(con_miles(d("BASE3")));
    EIva1->setText(con_miles(d("IVA1")));
    EIva2->setText(con_miles(d("IVA2")));
    EIva3->setText(con_miles(d("IVA3")));
  }

  LAuditoria->setText("ID:" + QString::number(id_) + " Registro: " + kv::marca_registro(clase_.tipo, id_));

  // Cancellation shows its reason and turns off posting, by button and by F11 alike; printing
  // remains available.
  if (t("ANULADO") == "S") {
    LAnulado->setText(fdm->razon_anulacion(clase_.tipo, id_));
    PAnulado->show();
    SpeedButton1->setEnabled(false);
  }
}

// An empty cude column is what marks the note as not yet submitted. It is tested on the row loaded
// at opening, which is not read again here, so the view shows the state of that moment.
void VistaNotaCartera::SBImprimirClick() {
  EObs->setFocus();
  // Asking to send the note without an invoice reference is stored once, and only before it is submitted.
  if (CNota->texto(clase_.cude).trimmed().isEmpty() && CBSinRef->isChecked())
    fdmcar->marque_sin_referencia(clase_.tabla, clase_.columna, int(id_));
  // FormCreate emptied this field, so the id is put back for the print window to find.
  QString& campo_id = clase_.debito ? fdmcar->id_notadb : fdmcar->id_notacr;
  campo_id = QString::number(id_);
  QWidget* w = kv::crear_ventana(clase_.impresion, this);
  // With no print window to use the id, it is withdrawn here; otherwise it would linger in the
  // shared field until a later opening.
  if (!w) {
    campo_id.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

// Repeats the test made for F11 so that a direct call also respects the disabled button. The
// prefix and date come from the open row, so CNota must not be closed before this.
void VistaNotaCartera::SpeedButton1Click() {
  if (!SpeedButton1->isEnabled()) return;
  const kv::FilaContableVista fila = kv::fila_contable(clase_.contable, fdmcar);
  kv::contabilizar_desde_vista(this, fila,
                               {id_, CNota->texto("PREF_PRE").trimmed(), CNota->valor(col("FECHA")).toDate()});
}

// Releases the row only; the dataset object was created with this window as its parent and is
// destroyed with it.
void VistaNotaCartera::FormClose() { CNota->cerrar(); }

// The views of a stored customer debit note (type 41, Tfconsnotadebicar) and credit note (type 42, Tfconsnotacredcar):
// the note read-only with its totals, "Aplicar a", taxes, cancellation panel and audit line. F2 prints it (the only
// write: the flag "send without invoice reference" of a note not yet submitted), F11 posts it or opens its voucher
// through the one posting flow of the data layer.
Tfconsnotadebicar::Tfconsnotadebicar(QWidget* parent) : VistaNotaCartera(parent, kDebitoConsnotacar) {
  // The base constructor has already built the whole window. The two derived classes differ only
  // in the descriptor they pass and in this object name.
  setObjectName("fconsnotadebicar");
}

Tfconsnotacredcar::Tfconsnotacredcar(QWidget* parent) : VistaNotaCartera(parent, kCreditoConsnotacar) {
  setObjectName("fconsnotacredcar");
}
