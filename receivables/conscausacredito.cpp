/*
 * Loads one credit causation with its instalments and leads the user through cancelling or
 * deleting it. FormCreate takes the id from fdmfact->id_credito and opens CCredito and CCuotas
 * with it. SBAnularClick checks the permission and then either calls actuar at once or shows
 * PRazon, in which case SBContinuarClick calls actuar with the reason typed. actuar reads the
 * stored state again, asks for confirmation and leaves the change itself to fdmcar, with id_
 * naming the credit throughout.
 */
#include "receivables/conscausacredito.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// The view of a credit causation (type 48): the invoice it financed and its instalments, each a receivable of type 49.
// "F3:Anular" cancels a valid credit and, for an administrator, deletes a cancelled one with its instalments (a paid
// instalment keeps it); the reason asked by configuration goes into the credit's audit rows.
Tfconscausacredito::Tfconscausacredito(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fconscausacredito");
  setWindowTitle(QString::fromUtf8("Causar Crédito "));
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(511, 435, 0, 0);
  resize(511, 435);

  CCredito = new kv::ClientDataSet("CCredito", this);
  CCredito->set_conexion(&fdm->Ketrova);
  CCredito->set_sql("SELECT * FROM CREDITO_CARTERA WHERE CRCA_ID = ?");
  CCuotas = new kv::ClientDataSet("CCuotas", this);
  CCuotas->set_conexion(&fdm->Ketrova);
  // The order by CRCC_ITEM gives the grid its sequence, though the item number itself is a hidden
  // column.
  CCuotas->set_sql(
      "SELECT CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, CRCC_CONCEPTO, COBR_COD, CRCC_MONTO, "
      "CRCC_ANULADO, CRCC_TRANSMIT, CRCC_IDCUOTA FROM CREDITO_CARTERA_CUOTAS WHERE CRCA_ID = ? ORDER BY CRCC_ITEM");
  DBGrid1 = new kv::Grilla(CCuotas, QString::fromUtf8("Causar Crédito"), "Cuotas", this);

  const kv::ui::Opciones ro{.solo_lectura = true};
  construir(
      this,
      columna(
          {formulario({{"Fecha:", campo(Fecha, "Fecha", ro)},
                       {"Cliente:", fila({campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                                          campo(NombreCliente, "NombreCliente", ro).estirar(1)})},
                       {"Factura:", campo(Factura, "Factura", ro)},
                       {"Valor total:", campo(Valor, "Valor", {.solo_lectura = true, .monto = true})},
                       {QString::fromUtf8("Número:"), campo(Numero, "Numero", ro)},
                       {"Sucursal:", campo(Sucursal, "Sucursal", ro)},
                       {"Cobrador:", campo(Cobrador, "Cobrador", ro)},
                       {"Cuotas:", campo(Cuotas, "Cuotas", ro)}}),
           control(DBGrid1, "DBGrid1").estirar(1),
           fila({estirar(), etiqueta("Total:"),
                 campo(SumMonto, "SumMonto", {.ancho = 120, .solo_lectura = true, .monto = true})}),
           panel(PRazon, "PRazon",
                 columna({etiqueta(QString::fromUtf8("Indique la razon por la cual está anulando este documento :")),
                          fila({campo(ERazon, "ERazon", {.largo = 255}).estirar(1),
                                boton(SBContinuar, "SBContinuar", "F5:Continuar")})})),
           fila({boton(SBAnular, "SBAnular", "F3:Anular"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
          2));
  // Only SBAnularClick shows this panel, after its permission check, so SBContinuarClick doesn't
  // repeat that check.
  PRazon->hide();
  // These titles and the hidden list below together cover the columns of the CCuotas query; a
  // column added there needs a place in one of the two.
  DBGrid1->titulos = {{"CRCC_PREF", "Pref"},
                      {"CRCC_NUMERO", "Numero"},
                      {"CRCC_FECHA", "Fecha"},
                      {"CRCC_VENCE", "Vence"},
                      {"CRCC_MONTO", "Monto"}};
  DBGrid1->ocultos = {"CRCC_ITEM", "CRCC_CONCEPTO", "COBR_COD", "CRCC_ANULADO", "CRCC_TRANSMIT", "CRCC_IDCUOTA"};
  // The grid is read-only: only copying and selecting act.
  DBGrid1->Imprimir1->setVisible(false);
  DBGrid1->Guardarseleccin1->setVisible(false);

  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBAnular, [this] { SBAnularClick(); });
  kv::al_pulsar(SBContinuar, [this] { SBContinuarClick(); });
}

// Returns false only when the credit isn't found. The customer, branch and collector names are
// looked up for display and don't stop the opening.
bool Tfconscausacredito::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_ = fdmfact->id_credito.toInt();
  // The id is copied to id_ first and the shared field then emptied, so a later opening can't pick
  // up this credit by mistake.
  fdmfact->id_credito.clear();
  const QVariantList sucursal{fdm->sucursal};
  // Looks for one active type 48 prefix that the user's branch may use. For branch 3 it may belong
  // to branch 3, to branch 0 or to none, since COALESCE turns a null into 0; a user of branch 0
  // may use one of any branch.
  const bool prefijos = !kv::filas(fdm->Ketrova,
                                   "SELECT FIRST 1 1 FROM PREFIJOS WHERE TIDO_COD = 48 AND PREF_ACTIVO = 'S' "
                                   "AND (? = 0 OR COALESCE(SUCU_ID, 0) IN (0, ?))",
                                   {fdm->sucursal, fdm->sucursal})
                             .empty();
  // Only a warning: a stored credit can be viewed without a prefix, so the opening goes on.
  if (!prefijos) kv::mostrar(QString::fromUtf8("Debe crear un prefijo para la causación de crédito."));
  CCredito->set_parametros({id_});
  CCredito->abrir();
  if (CCredito->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encontró la causación de crédito"));
    return false;
  }
  const QString nit = CCredito->texto("CRCA_NIT");
  Fecha->setText(CCredito->valor("CRCA_FECHA").toDate().toString("yyyy/MM/dd"));
  Nit->setText(nit);
  NombreCliente->setText(fdmter->nombre_cliente(nit));
  Factura->setText(CCredito->texto("CRCA_NUMFAC"));
  Valor->setText(CCredito->decimal("CRCA_SALDO").toGrouped(2));
  Numero->setText(CCredito->texto("CRCA_PREF") + " " + CCredito->texto("CRCA_NUMERO"));
  const QString suc = CCredito->texto("CRCA_SUCURSAL");
  Sucursal->setText(
      suc + " - " +
      kv::texto_valor(kv::valor_unico(
          fdm->Ketrova, "SELECT CLSU_NOMBRE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?", {nit, suc})));
  // A collector who is no longer active, or who belongs to another branch than the user's, finds
  // no name here, even though the credit still holds the code.
  Cobrador->setText(
      kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                      "SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ? AND COBR_ESTADO = 'S' "
                                      "AND (? = 0 OR COALESCE(SUCU_ID, 0) IN (0, ?))",
                                      {CCredito->entero("COBR_COD"), fdm->sucursal, fdm->sucursal})));
  Cuotas->setText(CCredito->texto("CRCA_CUOTAS"));
  CCuotas->set_parametros({id_});
  CCuotas->abrir();
  // Adds up the rows of CCuotas, so it must follow the opening above. The query doesn't filter on
  // CRCC_ANULADO, so cancelled instalments count too. Three instalments of 119,000 show
  // 357,000.00.
  SumMonto->setText(CCuotas->suma("CRCC_MONTO").toGrouped(2));
  return true;
}

// Nothing is changed here. When the configuration asks for a reason, the method ends with the
// panel open and the work goes on in SBContinuarClick.
void Tfconscausacredito::SBAnularClick() {
  if (!fdm->valide_acceso("CARTERA", 22)) {
    kv::mostrar(QString::fromUtf8("Acceso no permitido. Comuníquese con el administrador del sistema."));
    return;
  }
  // A missing setting counts as NO, so no reason is asked for unless the configuration says SI.
  if (fdm->configuracion_o_defecto("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS",
                                   "NO") == "SI") {
    // Drops what was typed in an earlier attempt, so an old reason can't be stored with this one.
    ERazon->clear();
    PRazon->show();
    ERazon->setFocus();
    return;
  }
  // No reason was asked for, so an empty one goes along.
  actuar({});
}

void Tfconscausacredito::SBContinuarClick() {
  // Trimmed before the test, so a reason of blanks alone is refused and the panel stays open for
  // another try.
  const QString razon = ERazon->text().trimmed();
  if (razon.isEmpty()) {
    kv::mostrar(QString::fromUtf8(
        "Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo."));
    return;
  }
  PRazon->hide();
  actuar(razon);
}

// Chooses between cancelling and deleting by the stored state, not by the row in CCredito, which
// dates from the opening. A credit stored as "N" is cancelled; otherwise an administrator is asked
// about deleting it, and for another user nothing happens. Either way a "no" to the question
// leaves the credit as it is.
void Tfconscausacredito::actuar(const QString& razon) {
  // Joined without the space that the Numero field shows: CC and 00000001 read CC00000001 in the
  // question.
  const QString documento = CCredito->texto("CRCA_PREF") + CCredito->texto("CRCA_NUMERO");
  // The state as stored now: another desk may have cancelled it since the view was opened.
  const QString anulado = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT CRCA_ANULADO FROM CREDITO_CARTERA WHERE CRCA_ID = ?", {id_}));
  if (anulado == "N") {
    if (kv::dialogos().pregunta(this, windowTitle(),
                                QString::fromUtf8("Esta seguro de Causación de Credito No") + documento + "?"))
      fdmcar->anule_credito(id_, razon);
  } else if (fdm->principal().es_administrador) {
    if (kv::dialogos().pregunta(
            this, windowTitle(),
            QString::fromUtf8("Esta seguro de eliminar completamente la causación de crédito ") + documento + "?"))
      fdmcar->elimine_credito(id_, razon);
  }
}

// Closes the instalments before the credit they belong to, the reverse of the opening order.
void Tfconscausacredito::FormClose() {
  CCuotas->cerrar();
  CCredito->cerrar();
}
