/*
 * Shows a stored transfer and lets the receiving branch confirm its delivery. FormCreate loads the
 * document through the base class and decides whether this user may confirm, keeping the answer in
 * confirmacion_. The box and the button follow that flag, and SpeedButton11Click stores the
 * confirmation through fdmInv and then clears it. The constructor picks its widgets by their
 * position in fila_traslado, so the order of the entries there matters.
 */
#include "inventory/edttraslado.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dminv.h"
#include "platform/dialogos.h"
#include "ui/grilla.h"

namespace {

// Shared by the view's row and the accounting row, so both refer to the same document type.
constexpr int kTipoEdttraslado = 13;

kv::FilaDocumentoVista fila_traslado() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta de traslados de mercancía";
  f.vista = {.tipo = kTipoEdttraslado,
             .modulo = "INVENTARIO",
             .opcion = 31,
             .no_encontrado = "No se encuentra el traslado solicitado",
             .columna_anulado = "TRAN_ANULADO",
             .derechos = {{.modulo = "INVENTARIO",
                           .opcion = 5,
                           .columnas = {"TRAS_COSTO", "TRAS_IVAMONTO", "TRAS_CONSUMO", "TRAS_TOTAL"}}}};
  f.tabla = "TRASFERENCIAS";
  f.clave = "TRAN_ID";
  // Starts with a comma because it continues a list of selected columns. The aliases BD and T come
  // from uniones_cabecera, and FormCreate reads SUCUDES to know the receiving branch.
  f.columnas_cabecera = ", BD.BODE_NOM AS NOMBODDES, BD.SUCU_ID AS SUCUDES, T.TERC_NOM AS NOMTERCERO";
  // Left joins keep the header when the warehouse or the third party has no match; the joined
  // columns are then null.
  f.uniones_cabecera =
      "LEFT JOIN BODEGA BD ON BD.BODE_COD = H.TRAN_BODDES LEFT JOIN TERCEROS T ON T.TERC_NIT = H.TERC_NIT";
  f.tabla_lineas = "TRASFERENCIAS_DETALLE";
  f.item = "TRAS_ITEM";
  f.columna_fecha = "TRAN_FECHA";
  f.columna_impuestos = "TRAN_IMPTOS";
  f.columna_observaciones = "TRAN_OBS";
  f.columna_codigo = "TRAS_CODBAR";
  f.columna_descripcion = "TRAS_DESC";
  f.columna_observacion = "TRAS_OBS";
  f.margen_ancho = 150;
  f.archivo = "TrasladoMerc";
  f.titulo_impresion = "Traslados de Mercancía";
  f.entrega = []() -> QString& { return fdmInv->id_traslado; };
  f.ventana_impresion = "Tfimprtrasferen";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_traslado; };
  f.contable = TfdmInv::fila_contable(kTipoEdttraslado);
  f.encabezado = {{"Prefijo:", "PREF_PRE"},           {"Número:", "TRAN_NUMERO"},
                  {"Fecha:", "TRAN_FECHA"},           {"Referencia:", "TRAN_REFER"},
                  {"Tercero:", "TERC_NIT"},           {"Nombre:", "NOMTERCERO"},
                  {"Bodega de origen:", "NOMBODEGA"}, {"Bodega destino:", "NOMBODDES"},
                  {"Concepto:", "TRAN_CONC"},         {"Orden:", "TRAN_ORDEN"}};
  f.casillas = {{"Entrega confirmada", "TRAN_CONFIRMA"}};
  f.tecla_contabilidad = false;
  f.columnas = {{"TRAS_CODBAR", "Artículo"},
                {"TRAS_DESC", "Descripción"},
                {.campo = "TRAS_CANT", .titulo = "Cantidad", .decimales = kv::kDecimalesCantidad, .suma = true},
                {"TRAS_UNIDAD", "Unidad"},
                {"TRAS_LOTE", "Lote"},
                {"TRAS_LOTEDES", "Lote destino"},
                {"LOTE_VENCE", "Vence lote"},
                {.campo = "TRAS_COSTO", .titulo = "Costo", .decimales = 2},
                {.campo = "TRAS_IVAMONTO", .titulo = "IVA", .decimales = 2, .suma = true},
                {.campo = "TRAS_CONSUMO", .titulo = "Consumo", .decimales = 2},
                {.campo = "TRAS_TOTAL", .titulo = "Total", .decimales = 2, .suma = true}};
  // The cast to Tfedttraslado is valid because only that class's constructor uses this row.
  f.botones = {{"F2: Grabar", "SpeedButton11", Qt::Key_unknown,
                [](kv::VistaDocumento& v) { static_cast<Tfedttraslado&>(v).SpeedButton11Click(); }}};
  return f;
}

}  // namespace

// The widgets are found by position: campos[5] is the sixth header entry, "Nombre:", counting
// "Prefijo:" as 0. Inserting a header field before it means changing the index. The button starts
// hidden until FormCreate has settled who may confirm.
Tfedttraslado::Tfedttraslado(QWidget* parent) : VistaDocumento(fila_traslado(), parent) {
  setObjectName("fedttraslado");
  CBConfirma = casillas.front();
  ENomTercero = campos[5];
  SpeedButton11 = botones.front();
  SpeedButton11->hide();
  // By keyboard: Alt+F12 the box, Space, Tab the button that saves it.
  setTabOrder(CBConfirma, SpeedButton11);
  teclas->agregar(Qt::Key_F12, Qt::AltModifier, [this] { CBConfirma->setFocus(Qt::ShortcutFocusReason); });
}

// The base call comes first because the fields read below belong to the loaded document; when it
// fails, nothing here is decided and confirmacion_ stays as it was.
bool Tfedttraslado::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  const bool confirmado = texto("TRAN_CONFIRMA") == "S";
  if (confirmado) {
    const QString marca = marco->marca_registro("U");
    if (!marca.isEmpty()) LabAudit->setText(LabAudit->text() + "\nConfirmacion: " + marca);
  }
  // The receiving side records what arrived, a cancelled transfer too.
  const int sucursal = CEntrada->valor("SUCUDES").toInt();
  // A transfer already confirmed skips the access check, since && stops at the first false. With
  // the right, a user of branch 2 may confirm a transfer bound for branch 2 but not one for branch
  // 3, while branch 0 may confirm for any. A missing destination branch reads as 0, which only a
  // user of branch 0 matches.
  confirmacion_ =
      !confirmado && fdm->valide_acceso("INVENTARIO", 33) && (fdm->sucursal == 0 || sucursal == fdm->sucursal);
  CBConfirma->setEnabled(confirmacion_);
  SpeedButton11->setVisible(confirmacion_);
  return true;
}

// Does nothing unless confirmacion_ is set, so a second call after a successful one has no effect.
void Tfedttraslado::SpeedButton11Click() {
  if (!confirmacion_) return;
  const kv::ConfirmacionTraslado r = fdmInv->confirme_traslado(id(), CBConfirma->isChecked());
  // Any other result leaves the flag, box and button as they are, so the user can try again.
  // YaConfirmada passes too: the window locks as confirmed, but without the new mark or the
  // message.
  if (r != kv::ConfirmacionTraslado::Confirmada && r != kv::ConfirmacionTraslado::YaConfirmada) return;
  confirmacion_ = false;
  SpeedButton11->hide();
  CBConfirma->setChecked(true);
  CBConfirma->setEnabled(false);
  if (r == kv::ConfirmacionTraslado::Confirmada) {
    const QString marca = marco->marca_registro("U");
    // Writes both lines afresh, the record's own mark and the confirmation's, instead of appending
    // to the label.
    if (!marca.isEmpty()) LabAudit->setText("Registro: " + marco->marca_registro() + "\nConfirmacion: " + marca);
    // The save is said, with the document it confirmed.
    kv::mostrar("Quedó confirmada la entrega del traslado " + texto("PREF_PRE") + " " + texto("TRAN_NUMERO") + ".");
  }
}

// The code is cleared before the base method runs, so the base finds it empty.
void Tfedttraslado::FormActivate() {
  // The lines are never edited here: an article code the search left is not taken.
  if (GrDetentr->hasFocus()) fdm->codigo_articulo.clear();
  VistaDocumento::FormActivate();
}
