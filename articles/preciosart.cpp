/*
 * Holds the PRECIOS_ARTICULO rows of one article in a client dataset and turns each edit in the
 * grid into the other values that depend on it. FormCreate must run first: it takes the article
 * code, settings, taxes and price lists that the later handlers read, then opens the rows. From
 * there a changed cell goes through campo_cambiado, which fills list defaults, asks the database
 * for a suggested price, works out a percentage or rounds. Edits stay in the dataset until
 * SpeedButton1Click gathers them with the article's three amounts and hands them to grabe_precios.
 * The revision panel is a second route: its accepted prices go straight to the database and the
 * rows are then read again.
 */
#include "articles/preciosart.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;
using kv::Decimal;

namespace {

// Trimming lets flags such as "S" and "N" be compared directly even when a fixed-width column
// returns them padded with blanks.
QString texto_preciosart(const QVariant& v) { return kv::texto_valor(v).trimmed(); }
Decimal dec(const QVariant& v) { return kv::decimal_de(v); }
QString monto(const Decimal& d, int lugares = 2) { return d.toString(lugares); }

// Columns that antes_grabar sets to zero when they are still null. PRAR_FIJO is not among them
// because the same handler rewrites it on each post, rounded.
const char* kCerosAlGrabar[] = {"PRAR_MARGEN",  "PRAR_UTIL", "PRAR_CONSUMO", "PRAR_COMI",  "PRAR_COMIMONTO",
                                "PRAR_CANTMIN", "PRAR_DTO1", "PRAR_DTO2",    "PRAR_COMIC", "PRAR_REDON"};

}  // namespace

// "Precios artículo": the sale prices of one article, one row per price list, with the article's minimum and maximum
// price and largest discount, its costs, a revision against the suggested prices and the copy of the default list's
// price to every other list. F2 stores everything in one transaction and then sends it on (other companies, online
// shop, mobile application); a refused save keeps the window open with its rows.
Tfpreciosart::Tfpreciosart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fpreciosart");
  setWindowTitle("Precios artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(1090, 349, 140, 125);
  resize(1090, 349);

  CListas = new kv::ClientDataSet("CListas", this);
  CListas->set_conexion(&fdm->Ketrova);
  // The article and list codes together are the key of a row, so both have to be present before
  // its changes can be stored. LISTA is a calculated column, absent from the table; its names come
  // from the lookup that FormCreate sets up.
  CPreciosart = new kv::ClientDataSet("CPreciosart", this);
  CPreciosart->set_origen("QPreciosart");
  CPreciosart->set_conexion(&fdm->Ketrova);
  CPreciosart->set_sql("SELECT * FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? ORDER BY LIPR_COD");
  CPreciosart->set_tabla_actualizacion("PRECIOS_ARTICULO", {"ARTI_COD", "LIPR_COD"});
  CPreciosart->agregar_calculado("LISTA", QMetaType::QString, "Lista");
  // These rows come from a procedure, and no update table is set for them. What the user marks
  // here reaches the database through aplique_revision, not through this dataset.
  CRevision = new kv::ClientDataSet("CRevision", this);
  CRevision->set_conexion(&fdm->Ketrova);
  CRevision->set_sql(
      "SELECT LISTA, NOMBRE, COSTO, PORCENTAJE, ACTUAL, SUGERIDO, DIFERENCIA, NUEVO, OK "
      "FROM REVISA_PRECIOS_ARTICULO(?, ?)");
  DBGrid1 = new kv::GrillaEdicion(CPreciosart, this);
  DBGridRevision = new kv::GrillaEdicion(CRevision, this);

  construir(
      this,
      columna({fila({etiqueta("Artículo:"), campo(EArticulo, "EArticulo", {.ancho = 110, .solo_lectura = true}),
                     campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1)}),
               fila({etiqueta("P.Mínimo:"), campo(EPrecioMin, "EPrecioMin", {.ancho = 90, .largo = 18, .monto = true}),
                     etiqueta("+ Imptos:"),
                     campo(EPrecioMinImp, "EPrecioMinImp", {.ancho = 90, .largo = 18, .monto = true}),
                     etiqueta("P.Máximo:"), campo(EPrecioMax, "EPrecioMax", {.ancho = 90, .largo = 18, .monto = true}),
                     campo(EPrecioMaxImp, "EPrecioMaxImp", {.ancho = 90, .solo_lectura = true, .monto = true}),
                     etiqueta("Dto.Máximo:"), campo(EDtoMax, "EDtoMax", {.ancho = 60, .largo = 9, .monto = true}),
                     estirar()}),
               panel(PanelCostos, "PanelCostos",
                     fila({etiqueta("C. promedio:"),
                           campo(ECostoProm, "ECostoProm", {.ancho = 90, .solo_lectura = true, .monto = true}),
                           campo(ECostoPromImp, "ECostoPromImp", {.ancho = 90, .solo_lectura = true, .monto = true}),
                           etiqueta("Ultimo costo:"),
                           campo(EUltCosto, "EUltCosto", {.ancho = 90, .solo_lectura = true, .monto = true}),
                           campo(EUltCostoImp, "EUltCostoImp", {.ancho = 90, .solo_lectura = true, .monto = true}),
                           etiqueta("Consumo:"),
                           campo(EConsumo, "EConsumo", {.ancho = 70, .solo_lectura = true, .monto = true}),
                           casilla(ckcostoneg, "ckcostoneg", "Costo negociación"), estirar()})),
               control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
               panel(PanelRevision, "PanelRevision",
                     columna({etiqueta("Revisión de Precios del artículo", {.negrita = true}),
                              control(DBGridRevision, "DBGridRevision").estirar(1),
                              fila({boton(PngSpeedButton3, "PngSpeedButton3", "F2:Aceptar"),
                                    boton(PngSpeedButton4, "PngSpeedButton4", "Esc:Cancelar"), estirar()})})),
               panel(Panel5, "Panel5", fila({etiqueta(LPanel5, "LPanel5")})),
               panel(Panel1, "Panel1",
                     fila({boton(SpeedButton1, "SpeedButton1", "F2:Grabar"),
                           boton(SpeedButton3, "SpeedButton3", "F5:Revisar"),
                           boton(AdvGlowButton1, "AdvGlowButton1", "F6:Copiar todas"),
                           boton(SpeedButton5, "SpeedButton5", "F8:Variación"), estirar(),
                           boton(SpeedButton2, "SpeedButton2", "Esc:Salir")}))},
              4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  DBGridRevision->setEditTriggers(DBGrid1->editTriggers());
  // Visibility is also state: F2 and Escape look at PanelRevision to decide which pair of handlers
  // they run, so it must start hidden.
  PanelRevision->hide();
  Panel5->hide();

  // A new row gets its article at once but no list, so it can't be posted until the user picks
  // one. Rounding code 0 means whole units (10^0): 1,234.60 would become 1,235.
  CPreciosart->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ARTI_COD", articulo_);
    ds.set_valor("PRAR_AUTO", "N");
    ds.set_valor("PRAR_ESCALAS", "N");
    for (const char* c : {"PRAR_FIJO", "PRAR_CONSUMO", "PRAR_CANTMIN", "PRAR_DTO1", "PRAR_DTO2", "PRAR_COMIC"})
      ds.set_valor(c, QVariant::fromValue(Decimal()));
    ds.set_valor("PRAR_REDON", 0);
  };
  // Runs before a row is posted to the dataset. A row with no list, or with a code below 1, is
  // cancelled and then Abortar is thrown to stop the post; the save and copy handlers catch it and
  // carry on without that row.
  CPreciosart->antes_grabar = [](kv::ClientDataSet& ds) {
    if (ds.valor("LIPR_COD").isNull() || ds.valor("LIPR_COD").toInt() < 1) {
      ds.cancelar();
      throw kv::Abortar();
    }
    // The comparison with QStringLiteral is by content, not by pointer. It picks out the rounding
    // code, which is stored as an integer zero while the others get a Decimal zero.
    for (const char* c : kCerosAlGrabar)
      if (ds.valor(c).isNull())
        ds.set_valor(c, c == QStringLiteral("PRAR_REDON") ? QVariant(0) : QVariant::fromValue(Decimal()));
    // A row stored from here always holds its rounded price.
    ds.set_valor("PRAR_FIJO", QVariant::fromValue(
                                  kv::precios::redondee(dec(ds.valor("PRAR_FIJO")), ds.valor("PRAR_REDON").toInt())));
  };
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) { campo_cambiado(campo); };
  // The list code can't be typed; the list is chosen through the LISTA column. Just one of the two
  // percentages is open at a time, and a setting other than "UTILIDAD", even an empty one, opens
  // the margin. The price is locked while the row is automatic, since it then comes from the
  // suggestion.
  DBGrid1->modelo()->celda_editable = [this](int fila, const QString& campo) {
    const bool utilidad = margen_o_utilidad_ == "UTILIDAD";
    if (campo == "LIPR_COD") return false;
    if (campo == "PRAR_MARGEN") return !utilidad;
    if (campo == "PRAR_UTIL") return utilidad;
    if (campo == "PRAR_FIJO") return texto_preciosart(CPreciosart->valor(fila, "PRAR_AUTO")) != "S";
    return true;
  };
  // Looks up the latest audit entry for the article and list of the row just reached, for the
  // grid's tooltip. It costs one query per move between rows; the early return avoids it for an
  // empty dataset or a new row without a list.
  connect(CPreciosart, &kv::ClientDataSet::posicion_cambiada, this, [this] {
    if (!CPreciosart->activo() || CPreciosart->vacio() || CPreciosart->valor("LIPR_COD").isNull()) return;
    const auto f = kv::filas(fdm->Ketrova,
                             "SELECT FIRST 1 AUDI_USUARIO, AUDI_FECHA, AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = 126 "
                             "AND AUDI_COD = ? AND AUDI_IDDOC = ? ORDER BY AUDI_ID DESC",
                             {articulo_, CPreciosart->valor("LIPR_COD")});
    DBGrid1->setToolTip(f.empty() ? QString()
                                  : "Modificado por " + texto_preciosart(f[0][0]) + " en " +
                                        f[0][1].toDate().toString("yyyy/MM/dd") + "-" +
                                        f[0][2].toTime().toString("HH:mm:ss"));
  });

  // editingFinished comes from the user leaving the box or pressing Enter, not from setText. That
  // is why the boxes can rewrite each other without starting a loop.
  for (QLineEdit* e : {EPrecioMin, EPrecioMax})
    connect(e, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { recalcular_articulo(); }); });
  // A price typed with taxes is converted to the price before taxes, which is the one that gets
  // saved, and then converted back. The typed amount may therefore shift by a cent: with 19% VAT
  // and no other tax, 1,000.01 gives 840.34, shown again as 1,000.00.
  connect(EPrecioMinImp, &QLineEdit::editingFinished, this, [this] {
    kv::proteger([this] {
      const auto t = kv::leer_monto(EPrecioMinImp->text());
      if (!t) return;
      EPrecioMin->setText(monto(kv::precios::precio_sin_impuestos(*t, impuestos_).redondeado(2)));
      recalcular_articulo();
    });
  });

  // F2 and Escape act on the revision while its panel is open, and on the whole window otherwise.
  // The keys call the handlers directly, without going through the buttons, so a disabled button
  // does not stop them.
  teclas->agregar(Qt::Key_F2, [this] {
    if (PanelRevision->isVisible())
      PngSpeedButton3Click();
    else
      SpeedButton1Click();
  });
  teclas->agregar(Qt::Key_F5, [this] { SpeedButton3Click(); });
  teclas->agregar(Qt::Key_F6, [this] { AdvGlowButton1Click(); });
  teclas->agregar(Qt::Key_Escape, [this] {
    if (PanelRevision->isVisible())
      PngSpeedButton4Click();
    else
      SpeedButton2Click();
  });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(SpeedButton3, [this] { SpeedButton3Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SpeedButton5, [this] { SpeedButton5Click(); });
  kv::al_pulsar(PngSpeedButton3, [this] { PngSpeedButton3Click(); });
  kv::al_pulsar(PngSpeedButton4, [this] { PngSpeedButton4Click(); });
  connect(ckcostoneg, &QCheckBox::clicked, this, [this] { kv::proteger([this] { ckcostonegClick(); }); });
}

// Returns false when the article does not exist. The order counts: the taxes must be loaded before
// recalcular_articulo, and listas_ must be filled before abrir_precios, which filters by it.
bool Tfpreciosart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  const QString modulo = TfdmArt::modulo_acceso();
  QString sql_listas =
      "SELECT LIPR_COD, LIPR_NOM, LIPR_MARGEN, LIPR_UTIL, LIPR_COMI, LIPR_COMIMONTO, LIPR_AUTO, "
      "LIPR_REDON FROM LISTA_PRECIOS";
  // A branch sees its own lists and those of branch 0; branch 0 sees them all. The same selection
  // later limits the price rows and what a save sends on.
  if (fdm->sucursal != 0) {
    sql_listas += " WHERE SUCU_ID = ? OR SUCU_ID = 0";
    CListas->set_parametros({fdm->sucursal});
  }
  CListas->set_sql(sql_listas + " ORDER BY LIPR_COD");
  CListas->abrir();
  // The article code arrives through a field of the shared data module. It is cleared as soon as
  // it is read, so a later opening can't pick up this article by mistake.
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  // Kept as a field as well as applied to the buttons, because both F2 handlers check it
  // themselves.
  puede_grabar_ = fdm->valide_acceso(modulo, 3);
  SpeedButton1->setEnabled(puede_grabar_);
  PngSpeedButton3->setEnabled(puede_grabar_);
  ver_costos_ = fdm->configuracion("FACTURACION", "ARTICULOS", "VER COSTOS EN CONSULTA DE PRECIOS") == "SI";
  margen_o_utilidad_ =
      fdm->configuracion("FACTURACION", "ARTICULOS", "SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD").trimmed();
  sugerir_siempre_ = fdm->configuracion("FACTURACION", "ARTICULOS",
                                        "SUGERIR NUEVO PRECIO AL CAMBIAR PORCENTAJE DE UTILIDAD/MARGEN") == "SI";
  porcentaje_al_digitar_ =
      fdm->configuracion("FACTURACION", "ARTICULOS",
                         "CALCULAR EL PORCENTAJE DE UTILIDAD/MARGEN AL DIGITAR PRECIO FIJO MANUAL") == "SI";
  consumo_incluido_ = fdm->configuracion("FACTURACION", "ARTICULOS",
                                         "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA") == "SI";
  impuestos_.consumo_en_costo =
      fdm->configuracion("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO") == "SI";
  const QString fecha_neg =
      fdm->configuracion("COMPRAS", "DOCUMENTOS",
                         "FECHA A PARTIR DE LA CUAL CONTROLAR COSTO DE NEGOCIACION INDEPENDIENTE DEL COSTO FACTURADO")
          .trimmed();
  // The negotiated cost box appears when no start date is configured or when that date has been
  // reached. Comparing as text works because year, month and day come in that order with fixed
  // widths.
  ckcostoneg->setVisible(fecha_neg.isEmpty() || fecha_neg <= fdm->hoy().toString("yyyy/MM/dd"));

  // The left join keeps an article whose VAT rate is not found; an inner join would report it as
  // nonexistent. The columns are read by position below, so a change in the SELECT must be carried
  // to those indexes.
  const auto f =
      kv::filas(fdm->Ketrova,
                "SELECT A.ARTI_UNIDAD, A.ARTI_DES, T.TAIV_PORC, A.ARTI_PRECIO, A.ARTI_DTOMAX, A.ARTI_CONSUMO, "
                "A.ARTI_PRMAX, A.ARTI_IMPUP, A.ARTI_IMPBA, A.ARTI_ISVTA FROM ARTICULO A "
                "LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE A.ARTI_COD = ?",
                {articulo_});
  if (f.empty()) {
    kv::mostrar("El artículo " + articulo_ + " no existe.");
    return false;
  }
  const QVariantList& a = f.front();
  unidad_ = texto_preciosart(a[0]);
  EArticulo->setText(articulo_);
  EDescripcion->setText(texto_preciosart(a[1]));
  EDescripcion->setCursorPosition(0);
  impuestos_.iva = dec(a[2]);
  impuestos_.consumo = dec(a[5]);
  impuestos_.impup = dec(a[7]);
  impuestos_.impba = dec(a[8]);
  impuestos_.isvta = texto_preciosart(a[9]) == "S";
  // The order here is minimum, maximum and discount, which differs from the SELECT. The values
  // stay as variants so that null remains distinct from zero when the save compares them with the
  // current ones.
  iniciales_ = {a[3], a[6], a[4]};
  // A null column leaves its box empty, and leer_monto_campo turns an empty box back into null. An
  // amount that was never set thus survives a save without becoming 0.00.
  EPrecioMin->setText(a[3].isNull() ? QString() : monto(dec(a[3])));
  EPrecioMax->setText(a[6].isNull() ? QString() : monto(dec(a[6])));
  EDtoMax->setText(a[4].isNull() ? QString() : monto(dec(a[4])));
  recalcular_articulo();
  if (ver_costos_)
    mostrar_costos();
  else
    PanelCostos->hide();

  // Names and codes are collected in the same pass and order. The codes in listas_ also serve
  // abrir_precios as the branch's filter and SpeedButton1Click as the lists to send.
  QStringList nombres;
  listas_.clear();
  for (int i = 0; i < CListas->registros(); ++i) {
    nombres << texto_preciosart(CListas->valor(i, "LIPR_NOM"));
    listas_ << CListas->valor(i, "LIPR_COD").toInt();
  }
  DBGrid1->modelo()->set_busqueda("LISTA", {"LIPR_COD", CListas, "LIPR_COD", "LIPR_NOM", nombres});
  abrir_precios();
  // Remembers the price of the mobile application's list before any edit, for the save. An empty
  // setting or "0" means there is no such list, and movil_inicial_ then stays unset.
  const QString movil =
      fdm->configuracion("FACTURACION", "ARTICULOS", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL").trimmed();
  if (movil != "0" && !movil.isEmpty() && CPreciosart->localizar("LIPR_COD", movil.toInt()))
    movil_inicial_ = dec(CPreciosart->valor("PRAR_FIJO"));
  // The search above may have moved the current row, so the window goes back to the first. An
  // article without prices starts on a new row, which is dropped on saving if no list is chosen.
  CPreciosart->primero();
  if (CPreciosart->vacio())
    CPreciosart->agregar();
  else
    CPreciosart->editar();
  return true;
}

// Reads the price rows again from the database; used on opening and after a revision is applied.
void Tfpreciosart::abrir_precios() {
  CPreciosart->set_parametros({articulo_});
  CPreciosart->abrir();
  if (fdm->sucursal != 0 && !listas_.isEmpty()) {
    // The filter holds its own copy of the codes, so it keeps working on the same lists whatever
    // happens to listas_ afterwards.
    const QList<int> l = listas_;
    CPreciosart->set_filtro([l](const kv::Registro& r) { return l.contains(r.valor("LIPR_COD").toInt()); });
  }
  DBGrid1->set_columnas({{"LIPR_COD", "Cod"},
                         {"LISTA", "Lista"},
                         {"PRAR_FIJO", "Precio"},
                         {"PRAR_NOMBRE", "Nombre"},
                         {"PRAR_MARGEN", "%Rentab"},
                         {"PRAR_UTIL", "%Util"},
                         {"PRAR_AUTO", "Auto"},
                         {"PRAR_REDON", "Redon."},
                         {"PRAR_ESCALAS", "escala"},
                         {"PRAR_COMI", "%Comi"},
                         {"PRAR_COMIMONTO", "Monto comi"},
                         {"PRAR_CONSUMO", "Consumo"},
                         {"PRAR_CANTMIN", "Cant. Min"},
                         {"PRAR_DTO1", "Dto.1"},
                         {"PRAR_DTO2", "Dto.2"},
                         {"PRAR_COMIC", "Com.Cob."},
                         {"PRAR_LISTABASE", "L.Base"},
                         {"PRAR_FACTORLB", "Factor LB"}});
  DBGrid1->modelo()->si_no = {"PRAR_AUTO", "PRAR_ESCALAS"};
  DBGrid1->setColumnWidth(0, 45);
  DBGrid1->setColumnWidth(1, 170);
}

// Refreshing the lists on activation lets copiar_lista take defaults that were changed while
// another window was in front.
void Tfpreciosart::FormActivate() {
  DBGrid1->setFocus();
  if (CListas->activo()) CListas->refrescar();
}

// The check box chooses between the negotiated and the ordinary costs, both as of today and in the
// article's unit. The boxes with taxes are derived from the same two figures, so each pair agrees.
void Tfpreciosart::mostrar_costos() {
  const QDate hoy = fdm->hoy();
  const bool neg = ckcostoneg->isChecked();
  const Decimal prom =
      neg ? fdmArt->costo_promedio_neg(articulo_, unidad_, hoy) : fdmArt->costo_promedio(articulo_, unidad_, hoy);
  const Decimal ult =
      neg ? fdmArt->ultimo_costo_neg(articulo_, unidad_, hoy) : fdmArt->ultimo_costo(articulo_, unidad_, hoy);
  ECostoProm->setText(monto(prom));
  EUltCosto->setText(monto(ult));
  EConsumo->setText(monto(impuestos_.consumo));
  ECostoPromImp->setText(monto(kv::precios::costo_con_impuestos(prom, impuestos_)));
  EUltCostoImp->setText(monto(kv::precios::costo_con_impuestos(ult, impuestos_)));
}

// Fills only the two boxes with taxes, leaving the base prices alone, so it can be called after
// any change to those. A base box without an amount empties its counterpart instead of showing
// zero.
void Tfpreciosart::recalcular_articulo() {
  const auto min = kv::leer_monto(EPrecioMin->text());
  const auto max = kv::leer_monto(EPrecioMax->text());
  EPrecioMinImp->setText(min ? monto(kv::precios::precio_con_impuestos(*min, impuestos_)) : QString());
  EPrecioMaxImp->setText(max ? monto(kv::precios::precio_con_impuestos(*max, impuestos_)) : QString());
}

// Checking the box puts the negotiated average cost in the minimum price; unchecking it brings
// back the price stored in ARTICULO. Either way the previous content of the box is replaced, and
// the database does not change until the save.
void Tfpreciosart::ckcostonegClick() {
  mostrar_costos();
  if (ckcostoneg->isChecked()) {
    EPrecioMin->setText(monto(fdmArt->costo_promedio_neg(articulo_, unidad_, fdm->hoy())));
  } else {
    const QVariant p =
        kv::valor_unico(fdm->Ketrova, "SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = ?", {articulo_});
    EPrecioMin->setText(p.isNull() ? QString() : monto(dec(p)));
  }
  recalcular_articulo();
}

// Chooses the calculation by the column that changed; columns not named here affect nothing else.
// It is called for cells edited in the grid and by copiar_lista for the values it copies.
void Tfpreciosart::campo_cambiado(const QString& campo) {
  if (campo == "LIPR_COD" || campo == "LISTA") {
    copiar_lista();
  } else if (campo == "PRAR_MARGEN" || campo == "PRAR_UTIL") {
    sugerir(campo);
  } else if (campo == "PRAR_FIJO") {
    calcular_porcentaje();
  } else if (campo == "PRAR_AUTO" || campo == "PRAR_REDON") {
    redondear_fila();
  }
}

// Brings the chosen list's defaults into the row, or does nothing if the list is not found. The
// order of the pairs matters: the percentages go through sugerir while PRAR_AUTO still has the
// row's earlier value, and the rounding code comes last, so the price ends up rounded by the
// list's own code.
void Tfpreciosart::copiar_lista() {
  if (!CListas->localizar("LIPR_COD", CPreciosart->valor("LIPR_COD"))) return;
  // Each default is taken as if it were typed.
  const std::pair<const char*, const char*> copias[] = {
      {"LIPR_MARGEN", "PRAR_MARGEN"},       {"LIPR_UTIL", "PRAR_UTIL"}, {"LIPR_COMI", "PRAR_COMI"},
      {"LIPR_COMIMONTO", "PRAR_COMIMONTO"}, {"LIPR_AUTO", "PRAR_AUTO"}, {"LIPR_REDON", "PRAR_REDON"}};
  for (const auto& [desde, hacia] : copias) {
    CPreciosart->set_valor(hacia, CListas->valor(desde));
    campo_cambiado(hacia);
  }
}

// Asks the database for the price that a percentage gives and puts it, rounded, in the row. It
// needs a percentage and a list, and acts on automatic rows or, with sugerir_siempre_, on all
// rows. While en_precio_ is set it does nothing, so a percentage worked out from a typed price
// can't replace that price.
void Tfpreciosart::sugerir(const QString& campo) {
  if (en_precio_ || CPreciosart->valor(campo).isNull() || CPreciosart->valor("LIPR_COD").isNull()) return;
  if (texto_preciosart(CPreciosart->valor("PRAR_AUTO")) != "S" && !sugerir_siempre_) return;
  // The last argument tells the procedure how to read the percentage: "M" for PRAR_MARGEN and "U"
  // for PRAR_UTIL.
  const QVariant p = kv::valor_unico(fdm->Ketrova, "SELECT PRECIO FROM SUGIERE_PRECIO(?, ?, ?, ?, ?)",
                                     {articulo_, CPreciosart->valor("LIPR_COD"), fdm->hoy(), CPreciosart->valor(campo),
                                      campo == "PRAR_MARGEN" ? "M" : "U"});
  CPreciosart->set_valor("PRAR_FIJO", QVariant::fromValue(dec(p)));
  redondear_fila();
}

// The reverse of sugerir: from a typed price to its percentage. With a base of 800, a price of
// 1,000 and no consumption tax, the margin is 20% and the mark-up 25%; the setting decides which
// of the two columns receives it.
void Tfpreciosart::calcular_porcentaje() {
  en_precio_ = true;
  // The destructor clears en_precio_ on every way out, including the early return and an
  // exception. If it stayed set, sugerir would stop suggesting prices for as long as the window is
  // open.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{en_precio_};
  // Rounding goes first so that the percentage matches the price that will be stored, not the one
  // typed.
  redondear_fila();
  if (!porcentaje_al_digitar_ || texto_preciosart(CPreciosart->valor("PRAR_AUTO")) == "S") return;
  // The base is the minimum price as it stands in the box, saved or not, with its taxes. An empty
  // box counts as zero, and the consumption amount is added here unless it is already treated as
  // part of the cost.
  const auto min = kv::leer_monto(EPrecioMin->text());
  Decimal base = min ? kv::precios::precio_con_impuestos(*min, impuestos_) : Decimal();
  if (!impuestos_.consumo_en_costo) base += impuestos_.consumo;
  const bool utilidad = margen_o_utilidad_ == "UTILIDAD";
  const auto p = kv::precios::porcentaje_de_precio(dec(CPreciosart->valor("PRAR_FIJO")), base, impuestos_.consumo,
                                                   utilidad, consumo_incluido_);
  if (p) CPreciosart->set_valor(utilidad ? "PRAR_UTIL" : "PRAR_MARGEN", QVariant::fromValue(*p));
}

// Writes only when rounding changes the price, so a row that is already rounded is left untouched.
// With code 5, 1,180 becomes 1,200, and a second call finds nothing to do.
void Tfpreciosart::redondear_fila() {
  const Decimal p = dec(CPreciosart->valor("PRAR_FIJO"));
  const Decimal r = kv::precios::redondee(p, CPreciosart->valor("PRAR_REDON").toInt());
  if (r != p) CPreciosart->set_valor("PRAR_FIJO", QVariant::fromValue(r));
}

// Reads one of the article's boxes under the rules of its class of amount. On a rejection it shows
// the reason, puts the focus on the box and leaves `valor` as it was; an empty box is accepted and
// gives null.
bool Tfpreciosart::leer_monto_campo(QLineEdit* e, kv::ClaseMonto clase, const QString& nombre, QVariant& valor) {
  const kv::LecturaMonto l = kv::lea_monto_campo(clase, nombre, e->text());
  if (!l.rechazo.isEmpty()) {
    kv::mostrar(l.rechazo);
    e->setFocus();
    return false;
  }
  valor = l.valor ? QVariant::fromValue(*l.valor) : QVariant();
  return true;
}

// Closes the cell being edited first, so its text reaches the row, and then posts the row, so it
// counts among the pending changes. Skipping either step would leave the last thing typed out of
// the save.
void Tfpreciosart::SpeedButton1Click() {
  if (!puede_grabar_) return;
  DBGrid1->terminar_edicion();
  if (CPreciosart->editando()) {
    try {
      CPreciosart->grabar();
    } catch (const kv::Abortar&) {
      // a row without a list is dropped
    }
  }
  kv::precios::Grabacion g;
  // Stops at the first rejected box, so the user sees one message and the focus stays there.
  // Nothing has been sent to the database at this point.
  if (!leer_monto_campo(EPrecioMin, kv::ClaseMonto::Monto, "P.Mínimo", g.actuales.precio_minimo) ||
      !leer_monto_campo(EPrecioMax, kv::ClaseMonto::Monto, "P.Máximo", g.actuales.precio_maximo) ||
      !leer_monto_campo(EDtoMax, kv::ClaseMonto::Porcentaje, "Dto.Máximo", g.actuales.descuento_maximo))
    return;
  g.precios = CPreciosart;
  g.articulo = articulo_;
  g.iniciales = iniciales_;
  // Left empty for branch 0, which has no hidden lists.
  if (fdm->sucursal != 0) g.listas_enviadas = listas_;
  g.precio_movil_inicial = movil_inicial_;
  g.ajustes = ajustes_red;
  // Shows the progress text while grabe_precios is still running; an empty text hides the panel.
  // It captures the window, which stays open for the whole call.
  g.aviso = [this](const QString& t) {
    LPanel5->setText(t);
    Panel5->setVisible(!t.isEmpty());
  };
  if (!kv::precios::grabe_precios(g)) return;
  Panel5->hide();
  cerrar();
}

// The open edit is cancelled before the pending changes are discarded, so neither the current row
// nor those already posted are kept.
void Tfpreciosart::SpeedButton2Click() {
  if (CPreciosart->editando()) CPreciosart->cancelar();
  CPreciosart->descartar_cambios();
  cerrar();
}

// Copies the default list's price to the other rows the article already has; it creates no rows
// for missing lists. Automatic rows are overwritten too, and the result waits in the dataset for
// F2.
void Tfpreciosart::AdvGlowButton1Click() {
  const auto lista = kv::precios::lista_predeterminada();
  if (!lista) {
    kv::mostrar("No hay una lista de precios predeterminada: no se copió ningún precio.");
    return;
  }
  // Posting the open row first makes a price just entered in the default list the one that is
  // copied.
  if (CPreciosart->editando()) {
    try {
      CPreciosart->grabar();
    } catch (const kv::Abortar&) {
    }
  }
  if (!CPreciosart->localizar("LIPR_COD", *lista)) {
    kv::mostrar("El artículo no tiene precio en la lista predeterminada: no se copió ningún precio.");
    return;
  }
  const QVariant precio = CPreciosart->valor("PRAR_FIJO");
  const QVariant redondeo = CPreciosart->valor("PRAR_REDON");
  for (int i = 0; i < CPreciosart->registros(); ++i) {
    CPreciosart->ir_a(i);
    if (CPreciosart->valor("LIPR_COD").toInt() == *lista) continue;
    CPreciosart->editar();
    // The rounding code travels with the price because antes_grabar rounds again on each post. A
    // price of 1,250 with code 5 stays at 1,250, but a row that kept its own code 2 would store
    // 1,200.
    CPreciosart->set_valor("PRAR_REDON", redondeo);
    CPreciosart->set_valor("PRAR_FIJO", precio);
    CPreciosart->grabar();
  }
  CPreciosart->primero();
}

// Runs the revision for today and swaps the price grid for its panel. Reopening the dataset each
// time gives fresh suggestions. LISTA is not shown as a column, but it identifies the list when
// the prices are accepted.
void Tfpreciosart::SpeedButton3Click() {
  CRevision->set_parametros({articulo_, fdm->hoy()});
  CRevision->abrir();
  DBGridRevision->set_columnas({{"NOMBRE", "Lista"},
                                {"COSTO", "Costo"},
                                {"PORCENTAJE", "%"},
                                {"ACTUAL", "Pr.Actual"},
                                {"SUGERIDO", "Sugerido"},
                                {"DIFERENCIA", "Dif."},
                                {"NUEVO", "Nuevo pr."},
                                {"OK", "OK"}});
  DBGridRevision->modelo()->si_no = {"OK"};
  DBGridRevision->modelo()->celda_editable = [](int, const QString& campo) {
    return campo == "NUEVO" || campo == "OK";
  };
  PanelRevision->show();
  DBGrid1->hide();
  DBGridRevision->setFocus();
}

// Applies the revision rows marked OK, each with the price in NUEVO, which the user may have
// changed. The open edit is posted before the loop so that the last mark or price is included.
void Tfpreciosart::PngSpeedButton3Click() {
  if (!puede_grabar_) return;
  DBGridRevision->terminar_edicion();
  if (CRevision->editando()) CRevision->grabar();
  QList<std::pair<int, Decimal>> nuevos;
  for (int i = 0; i < CRevision->registros(); ++i)
    if (texto_preciosart(CRevision->valor(i, "OK")).toUpper() == "S")
      nuevos.append({CRevision->valor(i, "LISTA").toInt(), dec(CRevision->valor(i, "NUEVO"))});
  kv::precios::aplique_revision(articulo_, nuevos, [this](const QString& t) {
    LPanel5->setText(t);
    Panel5->setVisible(!t.isEmpty());
  });
  Panel5->hide();
  PngSpeedButton4Click();
  // The revision wrote to the database behind this dataset's back, so its rows are out of date.
  // The edit in progress is cancelled, the rows are read again and the first one is put back into
  // editing.
  if (CPreciosart->editando()) CPreciosart->cancelar();
  abrir_precios();
  if (!CPreciosart->vacio()) CPreciosart->editar();
}

// Serves both to cancel and to finish an accepted revision. It stores nothing; hiding the panel
// also gives F2 and Escape back their meaning for the whole window.
void Tfpreciosart::PngSpeedButton4Click() {
  PanelRevision->hide();
  DBGrid1->show();
  DBGrid1->setFocus();
}

// The article and the current row's list are passed through fields of the shared data modules, so
// they must be set before the child window opens.
void Tfpreciosart::SpeedButton5Click() {
  fdm->codigo_articulo_exist = articulo_;
  fdmArt->lista_precios_consulta = texto_preciosart(CPreciosart->valor("LIPR_COD"));
  abrir_hija("Tfhistprecios");
}
