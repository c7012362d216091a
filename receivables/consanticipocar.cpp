/*
 * Loads one stored customer advance into a window and hands it on for printing. The constructor
 * builds the controls and sets the query without opening it; FormCreate takes the id from
 * fdmcar->id_anticipo, checks the permission and the prefix, opens CAnticipo and fills the fields
 * from its row. DBEdit1Exit is part of that filling and reads both the NIT field and the open row,
 * so it can't run earlier. id_ keeps the advance for the cancellation reason, the audit line and
 * SBImprimirClick, which writes it back to fdmcar->id_anticipo before it opens the print window.
 */
#include "receivables/consanticipocar.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

// The member pointers to the controls are set while the layout for construir is put together, so
// no control may be touched before that call.
Tfconsanticipocar::Tfconsanticipocar(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fconsanticipocar");
  setWindowTitle("Consulta Anticipos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(485, 365, 80, 80);
  resize(485, 365);

  CAnticipo = new kv::ClientDataSet("CAnticipo", this);
  CAnticipo->set_conexion(&fdm->Ketrova);
  // Only set here; FormCreate supplies id_ and opens it. The taxes shown are the stored columns of
  // this row, not worked out again from the rates.
  CAnticipo->set_sql("SELECT * FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = ?");

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  const Opciones corto{.ancho = 60, .solo_lectura = true, .monto = true};
  // Puts a rate and its amount on one row, the amount taking the spare width. The pointers come by
  // reference so that campo can fill in the members themselves.
  auto par = [&](QLineEdit*& p, const char* np, QLineEdit*& m, const char* nm) {
    return fila({campo(p, np, corto), campo(m, nm, rm).estirar(1)});
  };
  construir(
      this,
      columna({formulario({
                   {QString::fromUtf8("Número:"),
                    fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                          campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), etiqueta("Fecha:"),
                          campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}), estirar()})},
                   {"Cliente:", fila({campo(DBEdit1, "DBEdit1", {.ancho = 110, .solo_lectura = true}),
                                      campo(ENombre, "ENombre", ro).estirar(1)})},
                   {"Cobrador:", campo(ECobrador, "ECobrador", ro)},
                   {"Vendedor:", campo(EVendedor, "EVendedor", ro)},
                   {"Sucursal:", campo(ESucursal, "ESucursal", ro)},
                   {"Det.CC:",
                    fila({campo(EDetCli, "EDetCli", {.ancho = 110}), campo(ENomDetCli, "ENomDetCli", ro).estirar(1)})},
                   {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                   {"Observaciones:", nuevo<QPlainTextEdit>(EObs, "EObs",
                                                            [](QPlainTextEdit* e) {
                                                              e->setReadOnly(true);
                                                              e->setMaximumHeight(40);
                                                            })},
                   {"Monto:", campo(EMonto, "EMonto", rm)},
                   {"Iva:", par(EIvaPorc, "EIvaPorc", EIvaMonto, "EIvaMonto")},
                   {"Total", campo(ETotal, "ETotal", rm)},
                   {"Retefuente:", par(ERtfPorc, "ERtfPorc", ERtfMonto, "ERtfMonto")},
                   {"Reteiva:", par(ERtivaPorc, "ERtivaPorc", ERtivaMonto, "ERtivaMonto")},
                   {"Reteica:", par(ERticaPorc, "ERticaPorc", ERticaMonto, "ERticaMonto")},
                   {"AutoRenta:", par(ECreePorc, "ECreePorc", ECreeMonto, "ECreeMonto")},
                   {"Neto:", campo(ENeto, "ENeto", rm)},
               }),
               panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado")})), etiqueta(LAuditoria, "LAuditoria"),
               fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), estirar(),
                     boton(SBSalir, "SBSalir", "Esc:Salir")})},
              4));
  PAnulado->hide();

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Table and column names can't be bound as parameters, so they go into the SQL text and must be
// constants of the code; the code looked up and the branch are bound. The first branch value lifts
// the limit for a user of branch 0, the second does the matching. A user of branch 3 finds a name
// stored with branch 3 or 0, but none of branch 2; a null SUCU_ID matches only for a user of
// branch 0.
QString Tfconsanticipocar::nombre_filtrado(const char* tabla, const char* clave, const char* nombre,
                                           const QVariant& codigo) {
  // A user of a branch sees only the collectors and salespeople of that branch and of branch 0.
  return kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                         QString("SELECT %1 FROM %2 WHERE %3 = ? AND (? = 0 OR SUCU_ID = ? OR "
                                                 "SUCU_ID = 0)")
                                             .arg(nombre, tabla, clave),
                                         {codigo, fdm->sucursal, fdm->sucursal}));
}

// Returns false after a message when the permission, the prefix or the advance is lacking. The
// advance is read only after the first two checks pass.
bool Tfconsanticipocar::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // Text that isn't a number gives 0, which is then looked up like any other id.
  id_ = fdmcar->id_anticipo.toInt();
  if (!fdm->valide_acceso("CARTERA", 51)) {
    kv::mostrar(QString::fromUtf8("Acceso no permitido. comuníquese con el administrador del sistema."));
    return false;
  }
  // FIRST 1 stops at one row, since only the existence of a type 45 prefix counts here, whatever
  // its branch.
  if (kv::filas(fdm->Ketrova, "SELECT FIRST 1 1 FROM PREFIJOS WHERE TIDO_COD = 45").empty()) {
    kv::mostrar("Debe existir un prefijo para este tipo de documento");
    return false;
  }
  CAnticipo->set_parametros({id_});
  CAnticipo->abrir();
  if (CAnticipo->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encuentra la Aplicación solicitada "));
    return false;
  }
  const auto& a = *CAnticipo;
  auto d = [&a](const char* c) { return a.decimal(c); };
  EPrefijo->setText(a.texto("PREF_PRE").trimmed());
  ENumero->setText(a.texto("ANCL_NUMERO").trimmed());
  EFecha->setText(a.valor("ANCL_FECHA").toDate().toString("yyyy/MM/dd"));
  DBEdit1->setText(a.texto("TERC_NIT").trimmed());
  ENombre->setText(fdmter->nom_tercero(DBEdit1->text()));
  ECobrador->setText(nombre_filtrado("COBRADORES", "COBR_COD", "COBR_NOM", a.valor("COBR_COD")));
  EVendedor->setText(nombre_filtrado("VENDEDORES", "VEND_COD", "VEND_NOMBRE", a.valor("VEND_COD")));
  // Must follow the filling of DBEdit1 and the opening of CAnticipo, as it reads the NIT from one
  // and the branch code from the other.
  DBEdit1Exit();
  const QString detcli = a.texto("ANCL_DETCLI").trimmed();
  EDetCli->setText(detcli);
  if (!detcli.isEmpty()) ENomDetCli->setText(fdmter->nom_tercero(detcli));
  EConcepto->setText(a.texto("ANCL_CONC").trimmed());
  EObs->setPlainText(a.texto("ANCL_OBS"));
  EMonto->setText(d("ANCL_BASE").toGrouped(2));
  EIvaPorc->setText(d("ANCL_IVAPORC").toString(2));
  EIvaMonto->setText(d("ANCL_IVAMONTO").toGrouped(2));
  // This rate, the ICA one and the CREE one keep four decimals, the two IVA rates two: 0.966 reads
  // 0.9660 here, where two decimals would lose its last digit.
  ERtfPorc->setText(d("ANCL_RTFTEPORC").toString(4));
  ERtfMonto->setText(d("ANCL_RTFTEMONTO").toGrouped(2));
  ERtivaPorc->setText(d("ANCL_RTIVAPORC").toString(2));
  ERtivaMonto->setText(d("ANCL_RTIVAMONTO").toGrouped(2));
  ERticaPorc->setText(d("ANCL_RTICAPORC").toString(4));
  ERticaMonto->setText(d("ANCL_RTICAMONTO").toGrouped(2));
  ECreePorc->setText(d("ANCL_RTCREE").toString(4));
  ECreeMonto->setText(d("ANCL_RTCREEM").toGrouped(2));
  // With a base of 100,000, IVA of 19,000 and withholdings of 2,500, 2,850 and 966, the total is
  // 119,000.00 and the net 112,684.00.
  totalconiva_ = d("ANCL_BASE") + d("ANCL_IVAMONTO");
  // The CREE self-withholding is never taken off an advance.
  total_ = totalconiva_ - d("ANCL_RTFTEMONTO") - d("ANCL_RTIVAMONTO") - d("ANCL_RTICAMONTO");
  ETotal->setText(totalconiva_.toGrouped(2));
  ENeto->setText(total_.toGrouped(2));

  // The trim keeps the test true when the stored flag carries padding.
  if (a.texto("ANCL_ANULADO").trimmed() == "S") {
    LAnulado->setText(fdm->razon_anulacion(45, id_));
    PAnulado->show();
  }
  LAuditoria->setText("ID:" + QString::number(id_) + " Registro: " + kv::marca_registro(45, id_));
  return true;
}

// A branch code belongs to a customer, so the name is looked up by NIT and code together. Code 01
// named CENTRO shows as "01 - CENTRO", and as plain "01" when no name is found. An unknown NIT
// only brings a message; FormCreate goes on.
void Tfconsanticipocar::DBEdit1Exit() {
  const QString nit = DBEdit1->text().trimmed();
  const QString sucursal = CAnticipo->texto("ANCL_SUCURSAL").trimmed();
  const QString nombre = kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT CLSU_NOMBRE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?", {nit, sucursal}));
  ESucursal->setText(nombre.isEmpty() ? sucursal : sucursal + " - " + nombre);
  if (kv::filas(fdm->Ketrova, "SELECT 1 FROM TERCEROS WHERE TERC_NIT = ?", {nit}).empty())
    kv::mostrar("no existe el nit No  " + nit);
}

void Tfconsanticipocar::SBImprimirClick() {
  // Written again for each print, because other windows share this field and may have changed it
  // since FormCreate read it.
  fdmcar->id_anticipo = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprimeanticiposcar", this);
  if (!w) {
    // Without a print window the id must not stay behind for a later reader of the field.
    fdmcar->id_anticipo.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsanticipocar::FormClose() { CAnticipo->cerrar(); }
