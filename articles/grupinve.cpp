/*
 * Edits two linked tables, groups and their subgroups, in grids whose changes stay in memory until
 * they are stored together. The current group drives the rest: moving to another or typing a new
 * code sets the subgroup filter again, and the picture panel follows when it is open. Dataset
 * handlers carry a group's deletion or change of code to its subgroups and collect the stored
 * codes of deleted subgroups for the save. A group's price lists live in a floating panel with a
 * save of their own. Storing reads the tables again before replication copies them to the
 * companies.
 */
#include "articles/grupinve.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/replica.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const QStringList kBotonesCuentasGrupinve = {"SBModificar", "SBNueva", "SBBorrar"};

// The nine local accounts that are checked as they are typed.
const QStringList kCuentasValidadas = {"GRUP_CTAINVENT", "GRUP_CTAVENTAS", "GRUP_CTACOSTOS",
                                       "GRUP_CTAIVACMP", "GRUP_CTAIVAVNT", "GRUP_CTACOMP",
                                       "GRUP_CTADEV",    "GRUP_CTARTFTEV", "GRUP_CTARTFTEC"};
// The columns whose double click opens the chart of their book.
const QStringList kCuentasLocales = {"GRUP_CTAVENTAS", "GRUP_CTADEV",    "GRUP_CTAINVENT", "GRUP_CTACOMP",
                                     "GRUP_CTACOSTOS", "GRUP_CTAIVACMP", "GRUP_CTAIVAVNT", "GRUP_CTAIVADV",
                                     "GRUP_CTAIVADC",  "GRUP_CTARTFTEV", "GRUP_CTARTFTEC", "GRUP_CTARTCREE",
                                     "GRUP_CTARTICA",  "GRUP_CTAESTAM"};
// The same kinds of account in the NIIF book. cuenta_cambiada checks none of these as they are
// typed; a double click sends them to the NIIF chart, through the niif flag of elegir_cuenta.
const QStringList kCuentasNiif = {"GRUP_CTAINVNIIF",  "GRUP_CTAVTANIIF",  "GRUP_CTACOSNIIF",  "GRUP_CTAIVACNIIF",
                                  "GRUP_CTAIVAVNIIF", "GRUP_CTACMPNIIF",  "GRUP_CTADEVNIIF",  "GRUP_CTARTFVNIIF",
                                  "GRUP_CTARTFCNIIF", "GRUP_CTARTCRNIIF", "GRUP_CTARICANIIF", "GRUP_CTAIVDVNIIF",
                                  "GRUP_CTAIVDCNIIF", "GRUP_CTAESTAMNIIF"};

// Configured default accounts of a new group.
const std::pair<const char*, const char*> kCuentasDefecto[] = {
    {"CUENTA GENERAL DE INVENTARIO", "GRUP_CTAINVENT"},      {"CUENTA GENERAL DE VENTAS", "GRUP_CTAVENTAS"},
    {"CUENTA GENERAL DE COSTO EN VENTAS", "GRUP_CTACOSTOS"}, {"CUENTA GENERAL DE IVA EN COMPRAS", "GRUP_CTAIVACMP"},
    {"CUENTA GENERAL DE IVA EN VENTAS", "GRUP_CTAIVAVNT"},
};

QString texto_grupinve(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// A row as text, to tell whether a company already holds it exactly so.
QString clave_fila(const QVariantList& f) {
  // Null gets a mark of its own, so it does not equal an empty text. Amounts are written with
  // toString(4), the scale of the NUMERIC(15,4) parameters they are sent as, so the same amount
  // gives the same text whichever side it comes from.
  QStringList partes;
  for (const QVariant& v : f) {
    if (v.isNull())
      partes << QString("\x01");
    else if (v.typeId() == qMetaTypeId<kv::Decimal>())
      partes << v.value<kv::Decimal>().toString(4);
    else
      partes << kv::texto_valor(v).trimmed();
  }
  // The separator keeps the columns apart: without it, 'A' and 'BC' would give the same key as
  // 'AB' and 'C'.
  return partes.join('\x02');
}

// A row posted without its code is dropped, without a message.
void sin_codigo_se_cancela(kv::ClientDataSet& ds, const QStringList& campos) {
  for (const QString& c : campos)
    if (texto_grupinve(ds.valor(c)).isEmpty()) {
      // The row is cancelled first and then Abortar is thrown, which stops the post that called
      // this; merely returning would let it go on with a row no longer being edited.
      ds.cancelar();
      throw kv::Abortar();
    }
}

}  // namespace

// The inventory groups with their subgroups: commissions, withholdings, VAT-free days, the accounts of both books that
// the group's articles post to, a picture per group and subgroup, and the price lists offered for the group. F2 stores
// everything in one transaction, replicates the groups to the other companies and closes; "Selecciona" hands group and
// subgroup back to the article windows (TfdmArt.grupo_elegido, subgrupo_elegido).
TFGrupinve::TFGrupinve(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FGrupinve");
  setWindowTitle("Grupos de inventario");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(750, 470, 0, 0);
  // The floating panels do not exist yet. Qt holds back the resize event of a hidden widget until
  // it is about to be shown, and by then colocar_paneles, called from resizeEvent, finds both
  // panels.
  resize(750, 470);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  TGrupos = nuevo_ds("TGrupos", "SELECT * FROM GRUPO ORDER BY GRUP_COD");
  TGrupos->set_tabla_actualizacion("GRUPO", {"GRUP_COD"});
  TGrupos->agregar_calculado("IMAGEN", QMetaType::QString, "Imagen");
  TSubgrupos = nuevo_ds("TSubgrupos", "SELECT * FROM SUBGRUPO ORDER BY GRUP_COD, SUBG_COD");
  TSubgrupos->set_tabla_actualizacion("SUBGRUPO", {"GRUP_COD", "SUBG_COD"});
  TSubgrupos->agregar_calculado("IMAGEN", QMetaType::QString, "Imagen");
  TListas = nuevo_ds("TListas", "SELECT * FROM LISTA_GRUPOS WHERE GRUP_COD = :GRUPO");
  TListas->set_tabla_actualizacion("LISTA_GRUPOS", {"LIPR_COD", "GRUP_COD"});
  TListas->agregar_calculado("NOMLISTA", QMetaType::QString, "Nombre Lista");
  CListasPrecios = nuevo_ds("CListasPrecios", "SELECT LIPR_COD, LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_COD");

  DBGrid1 = new kv::GrillaEdicion(TGrupos, this);
  DBGrid2 = new kv::GrillaEdicion(TSubgrupos, this);
  DBGrid3 = new kv::GrillaEdicion(TListas, this);

  construir(
      this,
      columna(
          {etiqueta("Grupos", {.negrita = true}), control(DBGrid1->con_pie_y_navegador("PanelGrupos")).estirar(3),
           etiqueta("Subgrupos", {.negrita = true}), control(DBGrid2->con_pie_y_navegador("PanelSubgrupos")).estirar(2),
           etiqueta(PanelEstado, "PanelEstado", {}, {.oculto = true}),
           panel(Panel1, "Panel1",
                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBSelecciona, "SBSelecciona", "Selecciona"),
                       boton(SBListas, "SBListas", "F4: Listas"), boton(BImagenGrupo, "BImagenGrupo", "Imagen grupo"),
                       boton(BImagenSubgrupo, "BImagenSubgrupo", "Imagen subgrupo"), estirar(),
                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid2->setObjectName("DBGrid2");
  DBGrid3->setObjectName("DBGrid3");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid2->navegador()->setObjectName("DBNavigator2");
  DBGrid3->navegador()->setObjectName("DBNavigator3");
  kv::catalogos::menu_grilla(DBGrid1, "Grupos de inventario", "GrInv");
  kv::catalogos::menu_grilla(DBGrid2, "Subgrupos de inventario", "GrInv");
  kv::catalogos::menu_grilla(DBGrid3, "Listas de precios", "GrInv");
  // A double click opens an account's chart or a picture, never the cell's editor.
  for (auto* g : {DBGrid1, DBGrid2})
    g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::SelectedClicked);

  // The two panels float over the grids.
  PanelImagen = new QFrame(this);
  PanelImagen->setObjectName("PanelImagen");
  PanelImagen->setFrameShape(QFrame::Panel);
  PanelImagen->setAutoFillBackground(true);
  construir_capa(PanelImagen, columna({etiqueta(LImagenTitulo, "LImagenTitulo", "Imagen Grupo", {.negrita = true}),
                                       boton(Imagen, "Imagen", "").estirar(1),
                                       fila({estirar(), boton(BCerrarImagen, "BCerrarImagen", "Cerrar")})}));
  Imagen->setMinimumSize(220, 160);
  Imagen->setIconSize(QSize(210, 150));
  Imagen->setFlat(true);
  PanelImagen->hide();

  PanelListas = new QFrame(this);
  PanelListas->setObjectName("PanelListas");
  PanelListas->setFrameShape(QFrame::Panel);
  PanelListas->setAutoFillBackground(true);
  construir_capa(PanelListas, columna({etiqueta("Listas de precios", {.negrita = true}),
                                       control(DBGrid3->con_pie_y_navegador("PanelGrillaListas")).estirar(1),
                                       fila({boton(BGrabarListas, "BGrabarListas", "Grabar"), estirar(),
                                             boton(BCerrarListas, "BCerrarListas", "Cerrar")})}));
  PanelListas->hide();

  TGrupos->al_calcular = [](kv::ClientDataSet& ds) {
    ds.set_valor("IMAGEN", kv::catalogos::tipo_imagen(ds.valor("GRUP_IMAGEN").toByteArray()));
  };
  TSubgrupos->al_calcular = [](kv::ClientDataSet& ds) {
    ds.set_valor("IMAGEN", kv::catalogos::tipo_imagen(ds.valor("SUBG_IMAGEN").toByteArray()));
  };
  TGrupos->al_nuevo_registro = [this](kv::ClientDataSet& ds) { defectos_grupo(ds); };
  TGrupos->antes_grabar = [](kv::ClientDataSet& ds) { sin_codigo_se_cancela(ds, {"GRUP_COD"}); };
  // The subgroups go with their group: deleted with it, and renamed with its code.
  TGrupos->antes_borrar = [this](kv::ClientDataSet& ds) {
    // Goes backwards because each deletion moves the rows after it up by one; going forwards would
    // skip the row that follows a deleted one. Each borrar also runs the subgroups' own
    // antes_borrar, which notes the stored codes for the save.
    const QString codigo = texto_grupinve(ds.valor("GRUP_COD"));
    for (int i = TSubgrupos->registros() - 1; i >= 0; --i)
      if (texto_grupinve(TSubgrupos->valor(i, "GRUP_COD")) == codigo) {
        TSubgrupos->ir_a(i);
        TSubgrupos->borrar();
      }
  };
  TGrupos->despues_grabar = [this](kv::ClientDataSet& ds) {
    const int f = ds.fila_actual();
    if (f < 0) return;
    // The original value is the code the row had before its changes. If group 01 becomes 07, the
    // loop below gives 07 to each subgroup that carries 01. A new group has no original code and
    // an unchanged one needs nothing, so both leave early.
    const QString antes = texto_grupinve(ds.original_fila(f, ds.indice_campo("GRUP_COD")));
    const QString ahora = texto_grupinve(ds.valor("GRUP_COD"));
    if (antes.isEmpty() || antes == ahora) return;
    // Moving through the rows could fire posicion_cambiada and repaint the picture at each step.
    // The filter comes off because it may already compare with the new code, which would hide the
    // very rows to rename; filtrar_subgrupos puts it back for the current group.
    QSignalBlocker b(TSubgrupos);
    TSubgrupos->quitar_filtro();
    for (int i = 0; i < TSubgrupos->registros(); ++i)
      if (texto_grupinve(TSubgrupos->valor(i, "GRUP_COD")) == antes) {
        TSubgrupos->ir_a(i);
        TSubgrupos->set_valor_fila(TSubgrupos->fila_actual(), "GRUP_COD", ahora);
      }
    filtrar_subgrupos();
  };
  TSubgrupos->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // With no group to take the code from it stays null, and sin_codigo_se_cancela then drops the
    // row when it is posted.
    ds.set_valor("GRUP_COD", TGrupos->activo() && !TGrupos->vacio() ? TGrupos->valor("GRUP_COD") : QVariant());
    ds.set_valor("SUBG_DIAIVA", "N");
    ds.set_valor("SUBG_ACUMPTOS", "S");
    ds.set_valor("SUBG_VALEX", "S");
  };
  TSubgrupos->antes_grabar = [](kv::ClientDataSet& ds) { sin_codigo_se_cancela(ds, {"GRUP_COD", "SUBG_COD"}); };
  TSubgrupos->antes_borrar = [this](kv::ClientDataSet& ds) {
    // A row just added is not in the database, so there is nothing to delete there. For the others
    // the original codes are kept, not the ones shown: the table still holds the row under those,
    // even if the user changed them before deleting.
    if (ds.insertada()) return;
    const int f = ds.fila_actual();
    subgrupos_borrados_.append({texto_grupinve(ds.original_fila(f, ds.indice_campo("GRUP_COD"))),
                                texto_grupinve(ds.original_fila(f, ds.indice_campo("SUBG_COD")))});
  };
  TListas->al_nuevo_registro = [this](kv::ClientDataSet& ds) { ds.set_valor("GRUP_COD", TGrupos->valor("GRUP_COD")); };
  TListas->antes_grabar = [](kv::ClientDataSet& ds) { sin_codigo_se_cancela(ds, {"GRUP_COD", "LIPR_COD"}); };

  // Each move in the groups sets the subgroups' filter again, since the filter compares with a
  // fixed code. The picture follows only while its panel is open.
  connect(TGrupos, &kv::ClientDataSet::posicion_cambiada, this, [this] {
    kv::proteger([this] {
      filtrar_subgrupos();
      if (PanelImagen->isVisible()) pintar_imagen();
    });
  });
  connect(TSubgrupos, &kv::ClientDataSet::posicion_cambiada, this, [this] {
    if (PanelImagen->isVisible()) kv::proteger([this] { pintar_imagen(); });
  });
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    // The subgroups shown follow the code typed into a new group.
    if (campo == "GRUP_COD") filtrar_subgrupos();
    cuenta_cambiada(campo);
  };
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid1DblClick(i.row(), DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid2DblClick(i.row(), DBGrid2->modelo()->campo_de_columna(i.column())); });
  });

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBListas, [this] { SBListasClick(); });
  kv::al_pulsar(BImagenGrupo, [this] { mostrar_imagen(false); });
  kv::al_pulsar(BImagenSubgrupo, [this] { mostrar_imagen(true); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(Imagen, [this] { ImagenClick(); });
  kv::al_pulsar(BCerrarImagen, [this] { PanelImagen->hide(); });
  kv::al_pulsar(BGrabarListas, [this] { BGrabarListasClick(); });
  kv::al_pulsar(BCerrarListas, [this] {
    TListas->cancelar();
    PanelListas->hide();
  });
}

void TFGrupinve::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // Both lists must be open before filtrar_subgrupos runs at the end: it does nothing on a closed
  // TSubgrupos and needs the current group to know which rows to show.
  TGrupos->abrir();
  TSubgrupos->abrir();
  DBGrid1->set_columnas({{"GRUP_COD", "Código"},
                         {"GRUP_NOM", "Nombre"},
                         {"GRUP_COMIPOR", "% Comi"},
                         {"GRUP_COMIMONTO", "Monto Comi"},
                         {"GRUP_DSCTO", "Dscto."},
                         {"GRUP_RTFTEB", "Retefuente Base"},
                         {"GRUP_RTFTEP", "Retefuente Porc."},
                         {"GRUP_RTICAB", "Ret.ICA Base"},
                         {"GRUP_RTICA", "Ret.ICA Porc."},
                         {"GRUP_RTCREE", "AuRta%"},
                         {"GRUP_DIAIVA", "Dia Sin Iva Aplica"},
                         {"GRUP_DIAIVAUNI", "Max Uni"},
                         {"GRUP_DIAIVAMAX", "Max Valor"},
                         {"GRUP_ACUMPTOS", "A.Ptos"},
                         {"GRUP_DEC1818", "Art.424-13"},
                         {"COFU_ID", "Func. Cocina"},
                         {"IMAGEN", "Imagen"},
                         {"GRUP_CTAINVENT", "Cta. Inventario"},
                         {"GRUP_CTAVENTAS", "Cta. Ventas"},
                         {"GRUP_CTACOSTOS", "Cta. Costos vta"},
                         {"GRUP_CTAIVACMP", "Cta. Iva Compras"},
                         {"GRUP_CTAIVAVNT", "Cta Iva ventas"},
                         {"GRUP_CTACOMP", "Cta. compras"},
                         {"GRUP_CTADEV", "Cta. Devolución"},
                         {"GRUP_CTARTFTEV", "Cta.Ret ventas"},
                         {"GRUP_CTARTFTEC", "Cta. Ret.Compras"},
                         {"GRUP_CTAIVADV", "Cta IVA Dv.Vta"},
                         {"GRUP_CTAIVADC", "Cta IVA Dv.Cmp"},
                         {"GRUP_CTARTCREE", "Cta.Autorenta"},
                         {"GRUP_CTARTICA", "Cta.RtICA"},
                         {"GRUP_CTAESTAM", "Cta. Estampilla"},
                         {"GRUP_CTAESTAMDV", "Cta.Estam.Dv"},
                         {"GRUP_CTACONS", "Cta. Consumo Inv."},
                         {"GRUP_CTACONSCOS", "Cta.Consumo Costo"},
                         {"GRUP_CTAINVNIIF", "Cta.Inv.Niif"},
                         {"GRUP_CTAVTANIIF", "Cta.Vta.Niif"},
                         {"GRUP_CTACOSNIIF", "Cta.Cos.Niif"},
                         {"GRUP_CTAIVACNIIF", "Cta.Iva Cmp.Niif"},
                         {"GRUP_CTAIVAVNIIF", "Cta.Iva Vta.Niif"},
                         {"GRUP_CTACMPNIIF", "Cta.Cmp.Niif"},
                         {"GRUP_CTADEVNIIF", "Cta.Dev.Niif"},
                         {"GRUP_CTARTFVNIIF", "Cta.Ret Vta.Niif"},
                         {"GRUP_CTARTFCNIIF", "Cta.Ret Cmp.Niif"},
                         {"GRUP_CTARTCRNIIF", "Cta.Autorenta Niif"},
                         {"GRUP_CTARICANIIF", "Cta.RtICA Niif"},
                         {"GRUP_CTAIVDVNIIF", "Cta.IVA Dv.Vta Niif"},
                         {"GRUP_CTAIVDCNIIF", "Cta.IVA Dv.Cmp Niif"},
                         {"GRUP_CTAESTAMNIIF", "Cta.Estampilla Niif"},
                         {"GRUP_CTAESTAMDVNIIF", "Cta.Estam.Dv.Niif"},
                         {"GRUP_CTACONSNIIF", "Cta.Consumo Inv.Niif"},
                         {"GRUP_CTACONSCOSNIIF", "Cta.Consumo costo Niif "}});
  DBGrid2->set_columnas({{"SUBG_COD", "Código"},
                         {"SUBG_NOM", "Nombre"},
                         {"COFU_ID", "Func. Cocina"},
                         {"SUBG_DIAIVA", "Dia Sin Iva"},
                         {"SUBG_DIAIVAUNI", "Max uni"},
                         {"SUBG_DIAIVAMAX", "Max Valor"},
                         {"SUBG_ACUMPTOS", "A.Ptos"},
                         {"SUBG_VALEX", "Val.Ex."},
                         {"IMAGEN", "Imagen"}});
  // Widths go by position: 0 and 1 are the code and the name in the column lists above, so a
  // column put before them needs these numbers changed.
  DBGrid1->setColumnWidth(0, 50);
  DBGrid1->setColumnWidth(1, 180);
  DBGrid2->setColumnWidth(0, 50);
  DBGrid2->setColumnWidth(1, 180);
  filtrar_subgrupos();
  DBGrid1->setFocus();
}

void TFGrupinve::FormActivate() {
  // The list is read again on activation unless the user has changes pending in it.
  if (!TGrupos->activo()) return;
  if (TGrupos->editando() || TGrupos->cambios_pendientes() > 0 || TSubgrupos->editando() ||
      TSubgrupos->cambios_pendientes() > 0)
    return;
  TGrupos->refrescar();
  TSubgrupos->refrescar();
  filtrar_subgrupos();
}

void TFGrupinve::filtrar_subgrupos() {
  if (!TSubgrupos->activo()) return;
  // The row being edited is posted before the filter changes. Posting throws Abortar when a code
  // is missing, hence proteger around this call rather than around the whole method.
  if (TSubgrupos->editando()) kv::proteger([this] { TSubgrupos->grabar(); });
  const QString grupo = TGrupos->activo() && !TGrupos->vacio() ? texto_grupinve(TGrupos->valor("GRUP_COD")) : QString();
  // The lambda keeps its own copy of the code, so the filter does not follow the groups by itself:
  // a change of group must come back here. Without a group the copy is empty, and no subgroup with
  // a code is shown.
  TSubgrupos->set_filtro([grupo](const kv::Registro& r) { return texto_grupinve(r.valor("GRUP_COD")) == grupo; });
}

void TFGrupinve::defectos_grupo(kv::ClientDataSet& ds) {
  for (const auto& [propiedad, campo] : kCuentasDefecto) {
    // A configured account is taken only if nom_cuenta finds a name for it; otherwise the field
    // stays empty. With CUENTA GENERAL DE VENTAS set to 413501 and that account in the chart, a
    // new group starts with 413501 in GRUP_CTAVENTAS.
    const QString cuenta = fdm->configuracion("INVENTARIO", "CONTABILIDAD", propiedad).trimmed();
    if (cuenta.isEmpty()) continue;
    QString nombre;
    fdmcnt->nom_cuenta(cuenta, nombre);
    if (!nombre.isEmpty()) ds.set_valor(campo, cuenta);
  }
}

void TFGrupinve::cuenta_cambiada(const QString& campo) {
  // The flag keeps this method from running inside itself: both a choice from the chart and the
  // clearing below change the column again, which may report another change.
  if (cambiando_cuenta_ || !kCuentasValidadas.contains(campo)) return;
  const QString valor = texto_grupinve(TGrupos->valor(campo));
  if (valor.isEmpty()) return;
  cambiando_cuenta_ = true;
  // Resets the flag on every way out, including an exception from the chart or from the check; a
  // flag left set would switch off the checking of accounts from then on.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{cambiando_cuenta_};
  // A question mark opens the chart with what follows it as the starting account: '?41' passes 41.
  // Only the local chart is asked for here, since the NIIF columns do not get this far.
  if (valor.startsWith('?')) {
    elegir_cuenta(campo, false, valor.mid(1));
    return;
  }
  if (!fdmcnt->valide_cuenta(valor)) TGrupos->set_valor(campo, QVariant());
}

bool TFGrupinve::elegir_cuenta(const QString& campo, bool niif, const QString& inicial) {
  // The shared module fdmcnt carries the exchange: cuenta_inicial goes in, cuenta_elegida comes
  // out. Both, and eleccion_niif, are reset before ok is looked at, so a cancelled choice leaves
  // nothing behind for the next opening of the chart.
  fdmcnt->cuenta_inicial = inicial;
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasGrupinve);
  fdmcnt->cuenta_inicial.clear();
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return false;
  if (!TGrupos->editando()) TGrupos->editar();
  // Accepting with no account chosen clears the column; cancelling has already left above without
  // touching it.
  TGrupos->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
  return true;
}

void TFGrupinve::DBGrid1DblClick(int fila, const QString& campo) {
  Q_UNUSED(fila);
  if (TGrupos->vacio()) return;
  if (campo == "IMAGEN") {
    mostrar_imagen(false);
    return;
  }
  const bool local = kCuentasLocales.contains(campo), niif = kCuentasNiif.contains(campo);
  if (!local && !niif) return;
  if (!TGrupos->editando()) TGrupos->editar();
  elegir_cuenta(campo, niif, texto_grupinve(TGrupos->valor(campo)));
}

void TFGrupinve::DBGrid2DblClick(int fila, const QString& campo) {
  Q_UNUSED(fila);
  if (!TSubgrupos->vacio() && campo == "IMAGEN") mostrar_imagen(true);
}

// --- pictures ----------------------------------------------------------------------------------------------------

kv::ClientDataSet* TFGrupinve::ds_imagen() const { return imagen_subgrupo_ ? TSubgrupos : TGrupos; }

void TFGrupinve::mostrar_imagen(bool subgrupo) {
  // Set before anything else: ds_imagen, pintar_imagen and later ImagenClick all read it to know
  // whose picture is on show.
  imagen_subgrupo_ = subgrupo;
  LImagenTitulo->setText(subgrupo ? "Imagen Subgrupo" : "Imagen Grupo");
  pintar_imagen();
  colocar_paneles();
  PanelImagen->show();
  PanelImagen->raise();
}

void TFGrupinve::pintar_imagen() {
  kv::ClientDataSet* ds = ds_imagen();
  const QByteArray datos = ds->activo() && !ds->vacio()
                               ? ds->valor(imagen_subgrupo_ ? "SUBG_IMAGEN" : "GRUP_IMAGEN").toByteArray()
                               : QByteArray();
  const QImage img = kv::catalogos::dibujar_imagen(datos);
  Imagen->setIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
  const QString tipo = kv::catalogos::tipo_imagen(datos);
  // Three cases: an image that can be drawn needs no text; a WMF that cannot be drawn shows its
  // size, such as 'Imagen WMF (2048 bytes)'; anything else, an empty field included, reads '(sin
  // imagen)'.
  Imagen->setText(!img.isNull()   ? QString()
                  : tipo == "WMF" ? QString("Imagen WMF (%1 bytes)").arg(datos.size())
                                  : QString("(sin imagen)"));
}

void TFGrupinve::ImagenClick() {
  kv::ClientDataSet* ds = ds_imagen();
  if (!ds->activo() || ds->vacio()) return;
  const QString ruta = kv::dialogos().archivo_abrir(this, "Imagen", {}, kv::catalogos::kFiltroImagenes);
  if (ruta.isEmpty()) return;  // cancelled: the picture stays
  const QByteArray datos = kv::catalogos::leer_imagen(ruta);
  // A file that gives no bytes leaves the present picture. A new one only goes into the row in
  // memory and reaches the database with F2.
  if (datos.isEmpty()) return;
  if (!ds->editando()) ds->editar();
  ds->set_valor(imagen_subgrupo_ ? "SUBG_IMAGEN" : "GRUP_IMAGEN", datos);
  pintar_imagen();
}

void TFGrupinve::colocar_paneles() {
  // At the starting width of 750 the picture panel runs from 490 to 730, 20 from the right edge,
  // and the lists panel starts at (750 - 420) / 2 = 165. The sizes are fixed, so only the
  // positions follow the window's width.
  PanelImagen->setGeometry(width() - 260, 30, 240, 230);
  PanelListas->setGeometry((width() - 420) / 2, 40, 420, 300);
}

void TFGrupinve::resizeEvent(QResizeEvent* e) {
  kv::Ventana::resizeEvent(e);
  colocar_paneles();
}

// --- price lists of a group -------------------------------------------------------------------------------------

void TFGrupinve::SBListasClick() {
  if (TGrupos->vacio() || texto_grupinve(TGrupos->valor("GRUP_COD")).isEmpty()) {
    kv::mostrar("Ingrese un código de grupo o seleccione un grupo existente para asociar las listas de precios");
    return;
  }
  if (TGrupos->editando()) TGrupos->grabar();
  CListasPrecios->cerrar();
  // Opened before the grid's lookup is set below, since that takes each list's name from it;
  // opening it anew also brings lists created meanwhile.
  CListasPrecios->abrir();
  TListas->cerrar();
  TListas->set_parametro("GRUPO", texto_grupinve(TGrupos->valor("GRUP_COD")));
  TListas->abrir();
  DBGrid3->set_columnas({{"LIPR_COD", "Lista"}, {"NOMLISTA", "Nombre Lista"}});
  DBGrid3->modelo()->set_busqueda("NOMLISTA", {"LIPR_COD", CListasPrecios, "LIPR_COD", "LIPR_NOM", {}});
  DBGrid3->setColumnWidth(1, 260);
  colocar_paneles();
  PanelListas->show();
  PanelListas->raise();
  DBGrid3->setFocus();
}

void TFGrupinve::BGrabarListasClick() {
  if (TListas->editando()) TListas->grabar();
  // An empty grid still goes on if there are pending changes: those are the deletions of the lists
  // the group had.
  if (TListas->vacio() && TListas->cambios_pendientes() == 0) return;
  if (!fdm->valide_acceso("INVENTARIO", 130)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return;
  }
  if (!kv::catalogos::grabar({TListas})) return;
  PanelListas->hide();
  TListas->cerrar();
  CListasPrecios->cerrar();
}

// --- save ----------------------------------------------------------------------------------------------------

bool TFGrupinve::grabar_todo() {
  // Groups go first: posting a renamed group gives its new code to its subgroups, which are then
  // posted and stored with it. A row without its code throws Abortar here, before anything reaches
  // the database.
  for (auto* ds : {TGrupos, TSubgrupos})
    if (ds->editando()) ds->grabar();
  bool ok = false;
  {
    // grabe_grupos must see the subgroups of every group, not just those of the current one, so
    // the filter comes off; the signals are held back so that the window does not react meanwhile.
    QSignalBlocker b(TSubgrupos);
    TSubgrupos->quitar_filtro();
    ok = fdmArt->grabe_grupos(TGrupos, TSubgrupos, subgrupos_borrados_);
  }
  // Cleared only when the save worked: after a failure the rows are still in the database, and the
  // next F2 must delete them.
  if (ok) subgrupos_borrados_.clear();
  filtrar_subgrupos();
  return ok;
}

void TFGrupinve::SBGrabarClick() {
  if (!fdm->valide_acceso("INVENTARIO", 130)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return;
  }
  if (!grabar_todo()) return;
  const QString actual = TGrupos->vacio() ? QString() : texto_grupinve(TGrupos->valor("GRUP_COD"));
  TGrupos->refrescar();
  TSubgrupos->refrescar();
  TGrupos->localizar("GRUP_COD", actual);
  // Replication takes its rows from the datasets, so it comes after the local save and the
  // refresh.
  if (kv::replicacion_activa()) replicar();
  cerrar();
}

void TFGrupinve::replicar() {
  // Every group with its nine local accounts, and its amounts where it has them (an empty one leaves the
  // company's value as it is); then every subgroup.
  static const char* kMontos[] = {"GRUP_COMIPOR", "GRUP_COMIMONTO", "GRUP_RTFTEB", "GRUP_RTFTEP", "GRUP_DSCTO"};
  std::vector<QVariantList> grupos, subgrupos;
  QSet<QString> codigos;
  for (int i = 0; i < TGrupos->registros(); ++i) {
    // Values in the order of the question marks in the SQL below: 0 code, 1 name, 2 to 10 the nine
    // accounts, 11 to 15 the five amounts, 16 the code again for the WHERE. The order of
    // kCuentasValidadas and kMontos must therefore match the SQL, tipos_grupo and the SELECT.
    QVariantList g;
    g << TGrupos->valor(i, "GRUP_COD") << TGrupos->valor(i, "GRUP_NOM");
    for (const QString& c : kCuentasValidadas) g << TGrupos->valor(i, c);
    for (const char* c : kMontos) g << TGrupos->valor(i, c);
    g << TGrupos->valor(i, "GRUP_COD");
    grupos.push_back(g);
    codigos.insert(texto_grupinve(TGrupos->valor(i, "GRUP_COD")));
  }
  // The subgroups of every group are needed, so the filter comes off. One whose group is not in
  // the list is left out, since the companies would get it without its group.
  TSubgrupos->quitar_filtro();
  for (int i = 0; i < TSubgrupos->registros(); ++i)
    if (codigos.contains(texto_grupinve(TSubgrupos->valor(i, "GRUP_COD"))))
      subgrupos.push_back(
          {TSubgrupos->valor(i, "GRUP_COD"), TSubgrupos->valor(i, "SUBG_COD"), TSubgrupos->valor(i, "SUBG_NOM")});
  filtrar_subgrupos();
  const QString clave = TGrupos->vacio() ? QString() : texto_grupinve(TGrupos->valor("GRUP_COD"));
  kv::OpcionesReplica op;
  op.aviso = [this](const QString& texto) {
    PanelEstado->setText(texto);
    PanelEstado->setVisible(!texto.isEmpty());
    // Only the panel is drawn again: the user sees which company is being updated.
    PanelEstado->repaint();
  };
  // One type per question mark, 17 in all: 2 + 9 + 5 + 1. A column added to the rows needs its
  // type here too.
  QStringList tipos_grupo = {"VARCHAR(2)", "VARCHAR(30)"};
  for (int i = 0; i < kCuentasValidadas.size(); ++i) tipos_grupo << "VARCHAR(20)";
  for (int i = 0; i < 5; ++i) tipos_grupo << "NUMERIC(15,4)";
  tipos_grupo << "VARCHAR(2)";
  kv::replique_en_companias(
      'G', clave,
      [&](kv::Transaction& t) {
        // What the company already holds exactly as it would be sent is left alone: the result is the same and a
        // catalogue of thousands of rows reaches each company in a few round trips.
        QHash<QString, QVariantList> en_destino;
        // The columns come in the order of the rows collected above, with the code at the end as
        // well, so a row from the company and one to be sent can be compared position by position.
        for (const auto& f : kv::filas(t,
                                       "SELECT GRUP_COD, GRUP_NOM, GRUP_CTAINVENT, GRUP_CTAVENTAS, GRUP_CTACOSTOS, "
                                       "GRUP_CTAIVACMP, GRUP_CTAIVAVNT, GRUP_CTACOMP, GRUP_CTADEV, GRUP_CTARTFTEV, "
                                       "GRUP_CTARTFTEC, GRUP_COMIPOR, GRUP_COMIMONTO, GRUP_RTFTEB, GRUP_RTFTEP, "
                                       "GRUP_DSCTO, GRUP_COD FROM GRUPO"))
          en_destino.insert(texto_grupinve(f[0]), f);
        std::vector<QVariantList> nuevos_grupos;
        for (const QVariantList& g : grupos) {
          auto it = en_destino.constFind(texto_grupinve(g[0]));
          if (it == en_destino.constEnd()) {
            nuevos_grupos.push_back(g);
            continue;
          }
          // An empty amount is not sent: the company keeps its own.
          QVariantList como_quedaria = g;
          // Fills the gaps as COALESCE will do: if the discount is empty here and 5 in the
          // company, the row compares as 5 and, with the rest equal, is not sent. What is sent
          // otherwise is g itself, with its nulls.
          for (int i = 11; i <= 15; ++i)
            if (como_quedaria[i].isNull()) como_quedaria[i] = (*it)[i];
          if (clave_fila(como_quedaria) != clave_fila(*it)) nuevos_grupos.push_back(g);
        }
        // The key takes in the name, so a subgroup renamed here is not found and is sent again.
        QSet<QString> hay;
        for (const auto& f : kv::filas(t, "SELECT GRUP_COD, SUBG_COD, SUBG_NOM FROM SUBGRUPO"))
          hay.insert(clave_fila(f));
        std::vector<QVariantList> nuevos_subgrupos;
        for (const QVariantList& sg : subgrupos)
          if (!hay.contains(clave_fila(sg))) nuevos_subgrupos.push_back(sg);
        // Two statements per group: the first creates the row or updates it and leaves the amounts
        // out, so that the second can fall back on the stored amount wherever the one sent is
        // null.
        kv::catalogos::ejecutar_en_bloques(
            t,
            "UPDATE OR INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_CTAINVENT, GRUP_CTAVENTAS, GRUP_CTACOSTOS, "
            "GRUP_CTAIVACMP, GRUP_CTAIVAVNT, GRUP_CTACOMP, GRUP_CTADEV, GRUP_CTARTFTEV, GRUP_CTARTFTEC) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?); "
            "UPDATE GRUPO SET GRUP_COMIPOR = COALESCE(?, GRUP_COMIPOR), GRUP_COMIMONTO = COALESCE(?, GRUP_COMIMONTO), "
            "GRUP_RTFTEB = COALESCE(?, GRUP_RTFTEB), GRUP_RTFTEP = COALESCE(?, GRUP_RTFTEP), "
            "GRUP_DSCTO = COALESCE(?, GRUP_DSCTO) WHERE GRUP_COD = ?",
            tipos_grupo, nuevos_grupos, 20);
        // Only the codes and the name travel; the other subgroup columns of a company keep what
        // they have.
        kv::catalogos::ejecutar_en_bloques(
            t, "UPDATE OR INSERT INTO SUBGRUPO (GRUP_COD, SUBG_COD, SUBG_NOM) VALUES (?, ?, ?)",
            {"VARCHAR(2)", "VARCHAR(3)", "VARCHAR(30)"}, nuevos_subgrupos, 50);
      },
      op);
  PanelEstado->hide();
}

void TFGrupinve::SBSeleccionaClick() {
  // The subgroups in view are those of the current group, so a subgroup gives both codes. A group
  // without subgroups is returned alone, with an empty subgroup, and with no group at all both
  // come out empty, which also wipes an earlier choice.
  const bool hay_grupo = TGrupos->activo() && !TGrupos->vacio();
  const bool hay = TSubgrupos->activo() && !TSubgrupos->vacio();
  fdmArt->grupo_elegido = hay         ? texto_grupinve(TSubgrupos->valor("GRUP_COD"))
                          : hay_grupo ? texto_grupinve(TGrupos->valor("GRUP_COD"))
                                      : QString();
  fdmArt->subgrupo_elegido = hay ? texto_grupinve(TSubgrupos->valor("SUBG_COD")) : QString();
  cerrar();
}

void TFGrupinve::FormClose() {
  // What was not stored with F2 is lost.
  for (auto* ds : {TListas, TSubgrupos, TGrupos}) {
    // Subgroups close before the groups: if closing the groups moves their position,
    // filtrar_subgrupos finds TSubgrupos closed and returns at once. The cancel comes first so
    // that no half-typed row is open at the close.
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
