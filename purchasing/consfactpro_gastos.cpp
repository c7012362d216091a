// The expense lines of the import invoice view: the list of the active lines, the entry panel of a new one with its
// figures (purchasing/gastos_importacion.h), the store and the void (Tfdmimport), after which the items are costed
// again from the invoice as stored.
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cmath>
#include <map>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "purchasing/consfactpro.h"
#include "ui/campos_monto.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/marco_vista.h"

using kv::Decimal;
namespace imp = kv::importacion;

namespace {

const char* const kSinAccesoGastos = "Acceso no permitido. comuníquese con el administrador del sistema.";

QVariant dec_gasto(const Decimal& d) { return QVariant::fromValue(d); }

// The list's columns and their titles, in order.
const char* const kColumnasGastos[] = {"TIGI_NOMBRE",    "FPGA_FECHA",      "TERC_NIT",       "FPGA_NUMPROV",
                                       "FPGA_VENCE",     "FPGA_CONC",       "TIMO_NOMBRE",    "FPGA_TRM",
                                       "FPGA_BASEEX",    "FPGA_BASEGR",     "FPGA_IVAPORC",   "FPGA_IVAMONTO",
                                       "FPGA_RTFTEPORC", "FPGA_RTFTEMONTO", "FPGA_RTIVAPORC", "FPGA_RTIVAMONTO",
                                       "FPGA_RTICAPORC", "FPGA_RTICAMONTO", "TOTAL"};
const char* const kTitulosGastos[] = {
    "Nombre",   "Fecha",          "Nit",      "Nro.Prov.",      "Vence",  "Concepto",  "Moneda",
    "TRM",      "Exentos",        "Gravados", "IVA%",           "I V A ", "Rte. Fte.", "Rte. Fte. Monto",
    "Rte. IVA", "Rte. IVA Monto", "Rte. ICA", "Rte. ICA Monto", "Total"};
// Titles are paired with columns by position in construir_gastos, so a column added without its
// title must stop the build rather than shift the pairs.
static_assert(std::size(kColumnasGastos) == std::size(kTitulosGastos));

// A double click on a field runs an action (the "Nit" field opens the supplier picker).
class DobleClicGasto : public QObject {
 public:
  // The filter is a child of the object given as its parent, which therefore deletes it; nothing
  // else has to keep it.
  DobleClicGasto(QObject* padre, std::function<void()> accion) : QObject(padre), accion_(std::move(accion)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      // The event is consumed after the action, so the field does not also select the word under
      // the pointer, as a line edit does on a double click.
      kv::proteger(accion_);
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> accion_;
};

}  // namespace

// Builds the datasets, the list, the entry panel and the waiting notice, then wires them. No row
// is read here: abrir_gastos opens the datasets each time the list is needed. The wiring keeps one
// direction: a typed field goes to gasto_ or to the row of CGastos, and mostrar_gasto writes the
// figures back to both row and panel.
void TFconsfactpro::construir_gastos() {
  using namespace kv::ui;
  using kv::ui::boton;  // the builder's, not the view's lookup by name
  CGastos = new kv::ClientDataSet("CGastos", this);
  CGastos->set_conexion(&fdm->Ketrova);
  // The left joins keep a line whose type or currency is not in its catalogue. Voided lines are
  // filtered out here, so a void makes its line disappear at the next reading.
  CGastos->set_sql(
      "SELECT G.*, T.TIGI_NOMBRE, M.TIMO_NOMBRE FROM FACTURA_PROFORMA_GASTOS G "
      "LEFT JOIN TIPO_GASTOS_IMPORTACION T ON T.TIGI_COD = G.TIGI_COD "
      "LEFT JOIN TIPOS_MONEDA M ON M.TIMO_COD = G.FPGA_MONEDA "
      "WHERE G.FAPO_ID = ? AND G.FPGA_ANULADO = 'N' ORDER BY G.FPGA_ITEM");
  CGastos->set_tabla_actualizacion("FACTURA_PROFORMA_GASTOS", {"FAPO_ID", "FPGA_ITEM"});
  CGastos->agregar_calculado("TOTAL", qMetaTypeId<Decimal>(), "Total");
  // The line's value plus its VAT less the three withholdings: 1,000,000 + 190,000 - 40,000 -
  // 28,500 - 9,660 gives 1,111,840.
  CGastos->al_calcular = [](kv::ClientDataSet& ds) {
    const auto v = [&ds](const char* c) { return kv::decimal_de(ds.valor(c)); };
    ds.set_valor("TOTAL", dec_gasto(v("FPGA_VALOR") + v("FPGA_IVAMONTO") - v("FPGA_RTFTEMONTO") - v("FPGA_RTIVAMONTO") -
                                    v("FPGA_RTICAMONTO")));
  };
  CTiposGasto = new kv::ClientDataSet("CTiposGasto", this);
  CTiposGasto->set_conexion(&fdm->Ketrova);
  CTiposGasto->set_sql(
      "SELECT TIGI_COD, TIGI_NOMBRE, TIGI_LIQUIDACION, TIGI_APLICAIMPTOS FROM TIPO_GASTOS_IMPORTACION "
      "ORDER BY TIGI_NOMBRE");

  GrGastos = new kv::Grilla(CGastos, "Gastos asociados a la factura", "GastosFactura", this);
  GrGastos->setObjectName("GrGastos");
  for (size_t i = 0; i < std::size(kColumnasGastos); ++i)
    GrGastos->titulos.insert(kColumnasGastos[i], kTitulosGastos[i]);
  auto* nav = new kv::Navegador(CGastos, this);
  nav->setObjectName("NavGastos");
  // Only the movement buttons stay: lines are added and voided by the buttons below the list,
  // whose methods go through fdmimport.
  for (QToolButton* b : {nav->Insertar, nav->Borrar, nav->Grabar, nav->Cancelar, nav->Refrescar}) b->hide();

  const Opciones ro{.solo_lectura = true};
  const Opciones m{.monto = true};
  const Opciones mro{.solo_lectura = true, .monto = true};
  construir_capa(
      AdvPanel2 = new QFrame(this),
      columna({etiqueta("Gastos asociados a la factura", {.negrita = true}), control(GrGastos, "GrGastos").estirar(1),
               fila({control(nav, "NavGastos"), etiqueta("Proveedor:"),
                     etiqueta(LProveedorGasto, "LProveedorGasto", {}).estirar(1)}),
               fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBBorrar, "SBBorrar", "F3: Borrar"), estirar(),
                     boton(SBContinuar, "SBContinuar", "F2: Continuar")})}));
  AdvPanel2->setObjectName("AdvPanel2");
  AdvPanel2->setFrameShape(QFrame::StyledPanel);
  AdvPanel2->setMinimumHeight(320);

  construir_capa(
      PanelGasto = new QFrame(this),
      columna({etiqueta("Nuevo gasto asociado a la factura", {.negrita = true}),
               rejilla({{etiqueta("Tipo gasto:"), lista(CBTipoGasto, "CBTipoGasto").estirar(1),
                         boton(SBTipoGasto, "SBTipoGasto", "...", {.ancho = 30, .junto_campo = true}),
                         etiqueta("Fecha:"), fecha(DFechaGasto, "DFechaGasto")},
                        {etiqueta("Nit"), campo(ENit, "ENit", {.largo = 20}),
                         boton(SBterc, "SBterc", "...", {.ancho = 30, .junto_campo = true}),
                         campo(ENomTerc, "ENomTerc", ro)},
                        {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", {.largo = 60}), nada(),
                         etiqueta("Vence:"), fecha(DVenceGasto, "DVenceGasto")},
                        {etiqueta("Nro. doc.:"), campo(ENroDoc, "ENroDoc", {.largo = 12})},
                        {etiqueta("Exentos:"), campo(EExentos, "EExentos", m), nada(), etiqueta("Moneda:"),
                         campo(EMoneda, "EMoneda", {.largo = 3}), campo(ETrm, "ETrm", m)},
                        {etiqueta("Gravados:"), campo(EGravados, "EGravados", m)},
                        {etiqueta("Iva:"), campo(EIvaPorc, "EIvaPorc", m), nada(), campo(EIvaMonto, "EIvaMonto", m)},
                        {etiqueta("Total:"), campo(ETotalGasto, "ETotalGasto", mro)},
                        {etiqueta("Base Retefuente:"), campo(EBaseRet, "EBaseRet", m)},
                        {etiqueta("Retefuente:"), campo(ERtftePorc, "ERtftePorc", m), nada(),
                         campo(ERtfteMonto, "ERtfteMonto", m)},
                        {etiqueta("Reteiva:"), campo(ERtivaPorc, "ERtivaPorc", m), nada(),
                         campo(ERtivaMonto, "ERtivaMonto", m)},
                        {etiqueta("Reteica:"), campo(ERticaPorc, "ERticaPorc", m), nada(),
                         campo(ERticaMonto, "ERticaMonto", m)},
                        {etiqueta("Neto:"), campo(ENeto, "ENeto", mro)}}),
               fila({estirar(), boton(SBGrabarGasto, "SBGrabarGasto", "F2: Grabar"),
                     boton(SBCancelarGasto, "SBCancelarGasto", "Esc:Cancelar")})}));
  // The base's button bar is "AdvPanel1": the entry panel keeps a name of its own.
  PanelGasto->setObjectName("AdvPanelGasto");
  PanelGasto->setFrameShape(QFrame::StyledPanel);

  construir_capa(Panel7 = new QFrame(this), fila({etiqueta("Detallando gastos...", {.puntos = 4, .negrita = true})}));
  Panel7->setObjectName("Panel7");
  Panel7->setFrameShape(QFrame::StyledPanel);
  for (QWidget* p :
       {static_cast<QWidget*>(AdvPanel2), static_cast<QWidget*>(PanelGasto), static_cast<QWidget*>(Panel7)}) {
    marco->flotante(p);
    // The expenses answer their own Esc (the entry cancels what was typed).
    marco->esc_de_la_ventana(p);
  }

  // The button beside "Gastos:".
  for (size_t i = 0; i < documento().totales.size(); ++i) {
    // The title must match exactly, because SBGastos is created only inside this branch and is
    // connected further down.
    if (documento().totales[i].titulo != "Gastos:") continue;
    QWidget* campo_gastos = totales[i];
    SBGastos = new QPushButton("...", campo_gastos->parentWidget());
    SBGastos->setObjectName("SBGastos");
    SBGastos->setAutoDefault(false);
    SBGastos->setFixedWidth(30);
    // Reached by Tab but not by a click, so pressing it with the mouse leaves the focus where it
    // was.
    SBGastos->setFocusPolicy(Qt::TabFocus);
    auto* caja = new QHBoxLayout;
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(2);
    // The container takes the field's place in the layout before the field moves into the inner
    // box. The other way round the field would already have left that layout and replaceWidget
    // would not find it.
    auto* contenedor = new QWidget(campo_gastos->parentWidget());
    // The layout hands back the field's old item: it is no longer the layout's to delete.
    delete campo_gastos->parentWidget()->layout()->replaceWidget(campo_gastos, contenedor);
    caja->addWidget(campo_gastos, 1);
    caja->addWidget(SBGastos);
    contenedor->setLayout(caja);
  }

  kv::al_pulsar(SBGastos, [this] { GastosClick(); });
  kv::al_pulsar(SBNuevo, [this] { NuevoGasto(); });
  kv::al_pulsar(SBBorrar, [this] { BorrarGasto(); });
  kv::al_pulsar(SBContinuar, [this] { ContinuarGastos(); });
  kv::al_pulsar(SBGrabarGasto, [this] { GrabarGasto(); });
  kv::al_pulsar(SBCancelarGasto, [this] { CancelarGasto(); });
  kv::al_pulsar(SBTipoGasto, [this] { TipoGastoClick(); });
  kv::al_pulsar(SBterc, [this] { SBtercClick(); });
  // The supplier's name follows the current line, and an empty list leaves the label blank.
  connect(CGastos, &kv::ClientDataSet::posicion_cambiada, this, [this](int) {
    LProveedorGasto->setText(CGastos->vacio() ? QString() : CGastos->texto("TERC_NOM").trimmed());
  });
  // activated comes only from the user's choice, so the setCurrentIndex calls of NuevoGasto and
  // cambie_tipo_gasto do not run this again.
  connect(CBTipoGasto, &QComboBox::activated, this,
          [this](int i) { kv::proteger([&] { cambie_tipo_gasto(CBTipoGasto->itemData(i).toInt()); }); });
  connect(ENit, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also fires when the focus leaves an untouched field, and again when a
    // refusal's message takes the focus; both are let pass. The mark is lowered before the check
    // because cambie_tercero_gasto raises it again when it refuses the NIT.
    if (!ENit->isModified() || rechazo_nit_.en_curso(ENit)) return;
    ENit->setModified(false);
    kv::proteger([&] { cambie_tercero_gasto(ENit->text()); });
  });
  // Each amount field by what it holds; a text refused stays in its field, modified, until it is mended.
  montos_gasto_ = new kv::CamposMonto(this);
  using kv::ClaseMonto;
  // The class tells how each text is read; mind that the ICA withholding is per thousand, while
  // the other rates are percents.
  const std::tuple<QLineEdit*, ClaseMonto, const char*> montos[] = {
      {EExentos, ClaseMonto::Monto, "Exentos"},
      {ETrm, ClaseMonto::Tasa, "TRM"},
      {EGravados, ClaseMonto::Monto, "Gravados"},
      {EIvaPorc, ClaseMonto::Porcentaje, "Iva %"},
      {EIvaMonto, ClaseMonto::Monto, "Iva"},
      {EBaseRet, ClaseMonto::Monto, "Base Retefuente"},
      {ERtftePorc, ClaseMonto::Porcentaje, "Retefuente %"},
      {ERtfteMonto, ClaseMonto::Monto, "Retefuente"},
      {ERtivaPorc, ClaseMonto::Porcentaje, "Reteiva %"},
      {ERtivaMonto, ClaseMonto::Monto, "Reteiva"},
      {ERticaPorc, ClaseMonto::PorMil, "Reteica por mil"},
      {ERticaMonto, ClaseMonto::Monto, "Reteica"}};
  for (const auto& [e, clase, nombre] : montos) {
    montos_gasto_->agregar(e, clase, nombre, clase == ClaseMonto::Tasa);
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      // The modified mark means "typed and not yet read": it is lowered only once figura_gasto
      // accepts the text, and GrabarGasto reads again whatever field still carries it.
      if (!e->isModified() || montos_gasto_->rechazando(e)) return;
      kv::proteger([&] {
        if (figura_gasto(e)) e->setModified(false);
      });
    });
  }
  // Texts, dates and the currency go into the line as typed; they take no part in any figure.
  const std::pair<QLineEdit*, const char*> textos[] = {
      {EConcepto, "FPGA_CONC"}, {ENroDoc, "FPGA_NUMPROV"}, {EMoneda, "FPGA_MONEDA"}};
  for (const auto& [e, c] : textos)
    connect(e, &QLineEdit::textEdited, this, [this, c](const QString& t) {
      // textEdited is not emitted by setText or clear, so emptying the fields for a new line
      // writes nothing into its row.
      if (PanelGasto->isVisible() && CGastos->editando()) CGastos->set_valor(c, t);
    });
  for (const auto& [d, c] : {std::pair<QDateEdit*, const char*>{DFechaGasto, "FPGA_FECHA"},
                             std::pair<QDateEdit*, const char*>{DVenceGasto, "FPGA_VENCE"}})
    connect(d, &QDateEdit::dateChanged, this, [this, c](const QDate& f) {
      // Unlike textEdited, dateChanged also fires when code sets the date, hence the extra guard
      // that NuevoGasto raises while it fills the panel.
      if (!mostrando_gasto_ && PanelGasto->isVisible() && CGastos->editando()) CGastos->set_valor(c, f);
    });
  ENit->installEventFilter(new DobleClicGasto(ENit, [this] { SBtercClick(); }));
}

// Reads the lines and the expense types again and lays the grid out for them. It runs on opening
// the list and after each store or void, because the column widths depend on the values just read.
void TFconsfactpro::abrir_gastos() {
  CGastos->set_parametros({id()});
  CGastos->abrir();
  // Only the titled columns, in the list's order.
  QSet<QString> ocultos;
  for (const QString& n : CGastos->nombres_campos())
    if (!GrGastos->titulos.contains(n)) ocultos.insert(n);
  GrGastos->ocultos = ocultos;
  GrGastos->aplicar_columnas();
  QHeaderView* cabecera = GrGastos->horizontalHeader();
  const QStringList nombres = CGastos->nombres_campos();
  int visual = 0;
  // Logical positions follow the query, so each listed column is moved to the next visual place. A
  // column the query does not bring is skipped and leaves no gap, since the place advances only
  // with a move.
  for (const char* c : kColumnasGastos)
    if (const int logica = int(nombres.indexOf(c)); logica >= 0)
      cabecera->moveSection(cabecera->visualIndex(logica), visual++);
  // The list spans the view: its nineteen columns, "Total" the last, in sight without scrolling at 1366 x 768,
  // each time its lines are read.
  GrGastos->setMinimumWidth(std::max(0, width() - 40));
  encaje_columnas_gastos(GrGastos->minimumWidth());
  CTiposGasto->abrir();
  // The box is filled in the dataset's own order, so an index of the box is also a row of
  // CTiposGasto. tipo_linea and cambie_tipo_gasto rely on that; sorting or filtering only one of
  // the two would pair a type with another's settlement.
  CBTipoGasto->clear();
  for (int i = 0; i < CTiposGasto->registros(); ++i)
    CBTipoGasto->addItem(kv::texto_valor(CTiposGasto->valor(i, "TIGI_NOMBRE")).trimmed(),
                         CTiposGasto->valor(i, "TIGI_COD"));
}

// Nineteen columns are more than the grid's own widths put in a view's width: here the titles go over two lines,
// each column is as wide as its widest value or its title's longest word, and the long texts (the type's name, the
// concept, the currency) give way, whole in their tooltips, to what is still missing.
void TFconsfactpro::encaje_columnas_gastos(int ancho) {
  QHeaderView* cabecera = GrGastos->horizontalHeader();
  cabecera->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
  const QFontMetrics letra = GrGastos->fontMetrics();
  const QFontMetrics titulo = cabecera->fontMetrics();
  // Room for three lines of title, since the titles wrap at their spaces.
  cabecera->setMinimumHeight(3 * titulo.lineSpacing() + 6);
  const int margen = 2 * (GrGastos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, GrGastos) + 1) + 2;
  QAbstractItemModel* m = GrGastos->model();
  const QSet<QString> cortables = {"TIGI_NOMBRE", "FPGA_CONC", "TIMO_NOMBRE"};
  std::map<int, int> anchos;
  int total = 0, holgura = 0;
  // The least width a cut column keeps, measured on a sample word in the grid's own font.
  const int piso = letra.horizontalAdvance("DERECHOS") + margen;  // a cut text still says what it is
  for (int c = 0; c < m->columnCount(); ++c) {
    if (GrGastos->isColumnHidden(c)) continue;
    int w = 0;
    // Only the longest word counts, as the title may wrap: "Rte. IVA Monto" needs the width of its
    // widest word, not of the three together.
    for (const QString& palabra : m->headerData(c, Qt::Horizontal).toString().split(' ', Qt::SkipEmptyParts))
      w = std::max(w, titulo.horizontalAdvance(palabra));
    for (int f = 0; f < m->rowCount(); ++f) w = std::max(w, letra.horizontalAdvance(m->index(f, c).data().toString()));
    anchos[c] = w + margen;
    total += anchos[c];
    // Only what a cuttable column has above the floor can be given up; one already narrower adds
    // nothing.
    if (cortables.contains(GrGastos->modelo()->campo_de_columna(c))) holgura += std::max(0, anchos[c] - piso);
  }
  // The vertical scroll bar's width is set aside whether or not it shows, so the last column is
  // not covered once the lines outgrow the grid.
  const int disponible = ancho - 2 * GrGastos->frameWidth() -
                         GrGastos->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GrGastos) -
                         GrGastos->verticalHeader()->sizeHint().width();
  const int exceso = std::max(0, total - disponible);
  for (auto& [c, w] : anchos) {
    const QString campo = GrGastos->modelo()->campo_de_columna(c);
    if (exceso > 0 && holgura > 0 && cortables.contains(campo) && w > piso) {
      // Each column gives in proportion to what it has above the floor. With a floor of 80, widths
      // of 200 and 140 and 90 too many, the slack is 120 + 60 = 180, so they give 60 and 30 and
      // end at 140 and 110. Rounding up makes the cuts cover the excess, and the minimum stops
      // them at the floor; if the excess is larger than the slack, the grid stays wider than its
      // space.
      w -= std::min(w - piso, int(std::ceil(double(exceso) * (w - piso) / holgura)));
      GrGastos->modelo()->con_ayuda.insert(campo);
    }
    GrGastos->setColumnWidth(c, w);
  }
}

imp::TipoGastoLinea TFconsfactpro::tipo_linea() const {
  // The line's type, or the list's current one while the line has none that the list knows.
  QVariant codigo = CGastos->vacio() ? QVariant() : CGastos->valor("TIGI_COD");
  int fila = -1;
  // A null code must not be compared, since toInt would turn it into 0 and could match a type
  // numbered 0.
  for (int i = 0; i < CTiposGasto->registros(); ++i)
    if (!codigo.isNull() && CTiposGasto->valor(i, "TIGI_COD").toInt() == codigo.toInt()) fila = i;
  if (fila < 0) fila = CBTipoGasto->currentIndex();
  imp::TipoGastoLinea t;
  // With no type in the row or in the box, the defaults of TipoGastoLinea stand.
  if (fila < 0 || fila >= CTiposGasto->registros()) return t;
  const QString liq = kv::texto_valor(CTiposGasto->valor(fila, "TIGI_LIQUIDACION")).trimmed();
  // A type without a settlement letter is settled as 'V'.
  t.liquidacion = liq.isEmpty() ? 'V' : liq.at(0).toLatin1();
  t.aplica_impuestos = kv::texto_valor(CTiposGasto->valor(fila, "TIGI_APLICAIMPTOS")).trimmed() == "S";
  return t;
}

// The one way from gasto_ to the screen: the figures go into the row while it is being edited, and
// into the panel's fields in any case. The TRM, currency, texts and dates are not part of gasto_
// and are left alone.
void TFconsfactpro::mostrar_gasto() {
  const imp::GastoImportacion& g = gasto_;
  if (CGastos->editando()) {
    const std::pair<const char*, Decimal> columnas[] = {
        {"FPGA_BASEEX", g.baseex},       {"FPGA_BASEGR", g.basegr},         {"FPGA_VALOR", g.valor},
        {"FPGA_VALORCUB", g.valorcub},   {"FPGA_VALORCPES", g.valorcpes},   {"FPGA_VALORCANT", g.valorcant},
        {"FPGA_BASERET", g.baseret},     {"FPGA_IVAPORC", g.ivaporc},       {"FPGA_IVAMONTO", g.ivamonto},
        {"FPGA_RTFTEPORC", g.rtfteporc}, {"FPGA_RTFTEMONTO", g.rtftemonto}, {"FPGA_RTIVAMONTO", g.rtivamonto},
        {"FPGA_RTICAPORC", g.rticaporc}, {"FPGA_RTICAMONTO", g.rticamonto}, {"FPGA_RTCREE", g.rtcree},
        {"FPGA_RTCREEM", g.rtcreem}};
    for (const auto& [c, v] : columnas) CGastos->set_valor(c, dec_gasto(v));
    // A missing rate stays null in the row and blank in its field, which keeps it apart from a
    // rate of 0.
    CGastos->set_valor("FPGA_RTIVAPORC", g.rtivaporc ? dec_gasto(*g.rtivaporc) : QVariant());
  }
  const auto monto = [](const Decimal& d) { return d.toGrouped(2); };
  const auto porc = [](const Decimal& d) { return d.toString(); };
  const std::pair<QLineEdit*, QString> textos[] = {{EExentos, monto(g.baseex)},
                                                   {EGravados, monto(g.basegr)},
                                                   {EIvaPorc, porc(g.ivaporc)},
                                                   {EIvaMonto, monto(g.ivamonto)},
                                                   {ETotalGasto, monto(imp::total_con_iva(g))},
                                                   {EBaseRet, monto(g.baseret)},
                                                   {ERtftePorc, porc(g.rtfteporc)},
                                                   {ERtfteMonto, monto(g.rtftemonto)},
                                                   {ERtivaPorc, g.rtivaporc ? porc(*g.rtivaporc) : QString()},
                                                   {ERtivaMonto, monto(g.rtivamonto)},
                                                   {ERticaPorc, porc(g.rticaporc)},
                                                   {ERticaMonto, monto(g.rticamonto)},
                                                   {ENeto, imp::neto_gasto(g).toGrouped(4)}};
  // Setting a text moves the cursor and lowers the modified mark, so a field that already reads
  // right is not touched.
  for (const auto& [e, t] : textos)
    if (e->text() != t) e->setText(t);
}

// Takes one typed field into gasto_, lets the matching function of the calculation refigure what
// depends on it, and shows the whole line again. True also covers having no line under way, so
// callers can read false strictly as a refused text.
bool TFconsfactpro::figura_gasto(QLineEdit* campo) {
  if (!PanelGasto->isVisible() || !CGastos->editando()) return true;
  bool ok = true;
  const std::optional<Decimal> leido = montos_gasto_->lea(campo, ok);
  if (!ok) return false;
  // An emptied TRM is recorded as 1, the value a new line starts with.
  if (campo == ETrm) {
    // Recorded only: no figure of the line takes it.
    CGastos->set_valor("FPGA_TRM", leido.value_or(Decimal(1)).toDouble());
    return true;
  }
  // An emptied base, percent or amount is 0.
  const std::optional<Decimal> v = leido.value_or(Decimal());
  imp::GastoImportacion& g = gasto_;
  const imp::TipoGastoLinea tipo = tipo_linea();
  // Either base calls for the type as well, since its settlement letter and its tax flag take part
  // in the refiguring.
  if (campo == EExentos || campo == EGravados) {
    (campo == EExentos ? g.baseex : g.basegr) = *v;
    imp::bases_cambiadas(g, tipo);
  } else if (campo == EIvaPorc) {
    g.ivaporc = *v;
    imp::iva_cambiado(g);
  } else if (campo == EIvaMonto) {
    g.ivamonto = *v;  // typed, it changes no withholding
  } else if (campo == EBaseRet) {
    g.baseret = *v;
    imp::base_retencion_cambiada(g);
  } else if (campo == ERtftePorc) {
    g.rtfteporc = *v;
    imp::retefuente_cambiada(g);
  } else if (campo == ERtfteMonto) {
    // A typed amount stands as given and its percent is not worked back from it; the same holds
    // for the other two withholdings.
    g.rtftemonto = *v;
  } else if (campo == ERtivaPorc) {
    // From here on the line has a rate, even if the field was emptied: that gives 0, not the
    // missing rate that a third party may leave.
    g.rtivaporc = *v;
    imp::reteiva_cambiada(g);
  } else if (campo == ERtivaMonto) {
    g.rtivamonto = *v;
  } else if (campo == ERticaPorc) {
    g.rticaporc = *v;
    imp::reteica_cambiada(g);
  } else if (campo == ERticaMonto) {
    g.rticamonto = *v;
  }
  mostrar_gasto();
  return true;
}

// Reached from the box and from the type window. The code is looked up among the rows abrir_gastos
// last read, and an unknown or nameless type leaves the line as it was.
void TFconsfactpro::cambie_tipo_gasto(int codigo) {
  if (!PanelGasto->isVisible() || !CGastos->editando()) return;
  int fila = -1;
  for (int i = 0; i < CTiposGasto->registros(); ++i)
    if (CTiposGasto->valor(i, "TIGI_COD").toInt() == codigo) fila = i;
  if (fila < 0 || kv::texto_valor(CTiposGasto->valor(fila, "TIGI_NOMBRE")).trimmed().isEmpty()) {
    kv::mostrar("Tipo de gasto no valido");
    return;
  }
  // The code goes into the row before the figures are touched, because tipo_linea below reads it
  // from there; later, it would settle the value under the previous type.
  CGastos->set_valor("TIGI_COD", codigo);
  CGastos->set_valor("TIGI_NOMBRE", CTiposGasto->valor(fila, "TIGI_NOMBRE"));
  CBTipoGasto->setCurrentIndex(fila);
  // The value goes under the settlement column of the type now chosen.
  imp::valor_cambiado(gasto_, tipo_linea());
  mostrar_gasto();
}

bool TFconsfactpro::cambie_tercero_gasto(const QString& nit_dado) {
  if (!PanelGasto->isVisible() || !CGastos->editando()) return true;
  const QString nit = nit_dado.trimmed();
  // An emptied NIT is accepted here and takes the third party off the line, while the withholding
  // rates stay as they were; GrabarGasto is what refuses a line without one.
  if (nit.isEmpty()) {
    CGastos->set_valor("TERC_NIT", QVariant());
    CGastos->set_valor("TERC_NOM", QVariant());
    ENomTerc->clear();
    return true;
  }
  if (fdmter->nom_tercero(nit).trimmed().isEmpty()) {
    // The line has no third party until one that exists is typed: the NIT stays, selected, to be mended.
    CGastos->set_valor("TERC_NIT", QVariant());
    CGastos->set_valor("TERC_NOM", QVariant());
    ENomTerc->clear();
    // Raised again so that the next editingFinished, or GrabarGasto, checks the same NIT once more
    // even if nothing else is typed.
    ENit->setModified(true);
    rechazo_nit_.rechace(this, ENit, "Tercero no encontrado");
    return false;
  }
  ENit->setText(nit);
  CGastos->set_valor("TERC_NIT", nit);
  QString nombre;
  // The third party's rates are written straight into the row, under the field names given here,
  // and its name comes back in the variable.
  fdmter->valide_retenciones(nit, *CGastos, "FPGA_RTFTEPORC", nombre, "FPGA_RTICAPORC", "FPGA_RTIVAPORC",
                             "FPGA_RTCREE");
  CGastos->set_valor("TERC_NOM", nombre);
  ENomTerc->setText(nombre);
  imp::GastoImportacion& g = gasto_;
  // The rates are brought from the row into gasto_ before anything is shown: mostrar_gasto copies
  // gasto_ over the row and would otherwise put the previous rates back.
  g.rtfteporc = kv::decimal_de(CGastos->valor("FPGA_RTFTEPORC"));
  g.rticaporc = kv::decimal_de(CGastos->valor("FPGA_RTICAPORC"));
  g.rtcree = kv::decimal_de(CGastos->valor("FPGA_RTCREE"));
  const QVariant rtiva = CGastos->valor("FPGA_RTIVAPORC");
  g.rtivaporc = rtiva.isNull() ? std::nullopt : std::optional<Decimal>(kv::decimal_de(rtiva));
  // Each withholding is figured again with its new rate before the line is shown.
  imp::retefuente_cambiada(g);
  imp::reteica_cambiada(g);
  imp::cree_cambiado(g);
  imp::reteiva_cambiada(g);
  mostrar_gasto();
  return true;
}

void TFconsfactpro::GastosClick() {
  if (!fdm->valide_acceso("IMPORTACION", 53)) {
    kv::mostrar(kSinAccesoGastos);
    return;
  }
  if (marco->anulado()) return;
  abrir_gastos();
  // A closed invoice's expenses can be looked at but not added to. NuevoGasto tests this same
  // button, so F5 obeys it too.
  SBNuevo->setEnabled(texto("FAPO_ESTADO") != "C");
  if (!CGastos->vacio()) CGastos->ultimo();
  marco->mostrar(AdvPanel2, GrGastos);
}

void TFconsfactpro::NuevoGasto() {
  // F5 arrives here without passing through the button, so its enabled state is tested again.
  if (!AdvPanel2->isVisible() || !SBNuevo->isEnabled()) return;
  if (CGastos->editando()) CGastos->cancelar();
  CGastos->descartar_cambios();
  // One more than the highest number listed: 1, 2 and 4 give 5. Voided lines are not in the list,
  // so the number shown may already belong to one of them.
  int ultimo = 0;
  for (int i = 0; i < CGastos->registros(); ++i) ultimo = std::max(ultimo, CGastos->valor(i, "FPGA_ITEM").toInt());
  const QDate hoy = QDate::currentDate();
  mostrando_gasto_ = true;
  CGastos->agregar();
  CGastos->set_valor("FAPO_ID", id());
  CGastos->set_valor("FPGA_ITEM", ultimo + 1);  // shown only: the store takes the number itself
  CGastos->set_valor("FPGA_FECHA", hoy);
  CGastos->set_valor("FPGA_VENCE", hoy);
  CGastos->set_valor("FPGA_TRM", 1.0);
  CGastos->set_valor("FPGA_ANULADO", "N");
  // Emptied before mostrar_gasto, which would otherwise copy the previous line's figures into the
  // new row.
  gasto_ = {};
  mostrar_gasto();
  for (QLineEdit* e : {ENit, ENomTerc, EConcepto, ENroDoc, EMoneda}) e->clear();
  ETrm->setText("1");
  DFechaGasto->setDate(hoy);
  DVenceGasto->setDate(hoy);
  // Showing the first type does not give it to the line: setCurrentIndex emits no activated, so
  // TIGI_COD stays null until the user chooses. Meanwhile tipo_linea figures with the type the box
  // shows.
  CBTipoGasto->setCurrentIndex(CTiposGasto->vacio() ? -1 : 0);
  mostrando_gasto_ = false;
  marco->mostrar(PanelGasto, CBTipoGasto);
}

// Reads what is still pending in the fields, checks type and third party, posts the row in CGastos
// and hands it to fdmimport to be stored. Only after a successful store is the panel hidden and
// the invoice read and costed again; false means the panel is still open or was not showing.
bool TFconsfactpro::GrabarGasto() {
  if (!PanelGasto->isVisible()) return false;
  // What a field still holds as typed goes into the line first, or refuses the store: nothing is stored half-read.
  for (QLineEdit* e : montos_gasto_->lista())
    if (e->isModified()) {
      if (!figura_gasto(e)) return false;
      e->setModified(false);
    }
  // A line without expense type is dropped without a word; the panel stays.
  if (CGastos->valor("TIGI_COD").isNull()) {
    if (CGastos->editando()) CGastos->cancelar();
    CGastos->descartar_cambios();
    return false;
  }
  // The NIT still being typed is read first; a line goes with a third party that exists, or not at all.
  if (ENit->isModified()) {
    ENit->setModified(false);
    if (!cambie_tercero_gasto(ENit->text())) return false;
  }
  if (CGastos->texto("TERC_NIT").trimmed().isEmpty()) {
    rechazo_nit_.rechace(this, ENit, "Falta el tercero del gasto.");
    return false;
  }
  if (CGastos->editando()) {
    mostrar_gasto();
    CGastos->grabar();
  }
  // The fields' handlers ignore what is typed unless the row is being edited, so after a refused
  // store it has to be reopened for corrections to reach it.
  if (!fdmimport->grabar_gastos(*CGastos, int(id()))) {
    // The panel stays with the line, still being entered.
    if (!CGastos->vacio() && CGastos->insertada()) CGastos->editar();
    return false;
  }
  // Hidden before the rows are read again, because the panel's handlers test its visibility before
  // writing into the current row.
  PanelGasto->hide();
  recargue_factura();
  abrir_gastos();
  if (!CGastos->vacio()) CGastos->ultimo();
  GrGastos->setFocus();
  return true;
}

void TFconsfactpro::CancelarGasto() {
  if (CGastos->editando()) CGastos->cancelar();
  // Cancelling ends only the edit under way; a new row already posted by a store that was refused
  // goes with the pending changes.
  CGastos->descartar_cambios();
  marco->ocultar_primero({PanelGasto});
  GrGastos->setFocus();
}

void TFconsfactpro::BorrarGasto() {
  // F3 also arrives here by keyboard, hence the tests for the list showing, no entry under way and
  // a numbered line to void.
  if (!AdvPanel2->isVisible() || PanelGasto->isVisible() || CGastos->vacio() || CGastos->valor("FPGA_ITEM").isNull())
    return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Esta seguro de borrar el gasto " + CGastos->texto("FPGA_CONC").trimmed() + "?"))
    return;
  // A void that fails leaves the invoice and the list as they are on screen.
  if (!fdmimport->anule_gasto(*CGastos)) return;
  // The foot's "Gastos:" is figured again without the voided line.
  recargue_factura();
  abrir_gastos();
  if (!CGastos->vacio()) CGastos->ultimo();
  GrGastos->setFocus();
}

// Nothing is read from the database here, since GrabarGasto and BorrarGasto have already reloaded
// the invoice after their changes. The items are costed again without checking them against the
// article master.
void TFconsfactpro::ContinuarGastos() {
  if (PanelGasto->isVisible()) return;
  if (!CGastos->vacio()) CGastos->ultimo();
  marco->mostrar(Panel7);
  recalcule_items(false);
  Panel7->hide();
  AdvPanel2->hide();
  GrDetentr->setFocus();
}

// Turning the maintenance mode off opens the window as a picker. Its choice comes back in
// fdmimport->tipo_gasto_elegido, and an empty one changes nothing.
void TFconsfactpro::TipoGastoClick() {
  fdm->modo_mantenimiento = false;
  abrir_eleccion("TFtipogtos", [this] {
    const QString tipo = fdmimport->tipo_gasto_elegido.trimmed();
    // Cleared as soon as it is read, so the same choice is not taken again the next time the
    // window is closed without one.
    fdmimport->tipo_gasto_elegido.clear();
    if (!tipo.isEmpty()) cambie_tipo_gasto(tipo.toInt());
  });
}

// Reached from the button and from a double click on the NIT. The chosen NIT goes through the same
// check as a typed one, so the name and the withholding rates are filled alike.
void TFconsfactpro::SBtercClick() {
  if (!PanelGasto->isVisible()) return;
  fdm->modo_mantenimiento = false;
  abrir_eleccion("Tfbuscprove", [this] {
    const QString nit = fdmter->nit_elegido;
    fdmter->nit_elegido.clear();
    if (!nit.trimmed().isEmpty()) cambie_tercero_gasto(nit);
  });
}

// Run after a store or a void so that the items are costed with the expenses now stored. Items
// added only on screen, such as those of consolide_orden, are lost here, because they exist
// nowhere but in memory.
void TFconsfactpro::recargue_factura() {
  // What changed in memory goes: the header and the items as stored, costed again.
  abierta_ = false;
  if (CEntradaDet->editando()) CEntradaDet->cancelar();
  CEntradaDet->descartar_cambios();
  if (CEntrada->editando()) CEntrada->cancelar();
  CEntrada->descartar_cambios();
  CEntrada->abrir();
  CEntradaDet->abrir();
  abierta_ = true;
  marco->mostrar(Panel7);
  recalcule_items(false);
  Panel7->hide();
  mostrar_campos();
}

// Tells the caller whether the key was used up; false lets it go on to the view's own keys.
bool TFconsfactpro::teclas_gastos(int tecla) {
  if (PanelGasto->isVisible()) {
    if (tecla == Qt::Key_F2) GrabarGasto();
    if (tecla == Qt::Key_Escape) CancelarGasto();
    // With the entry panel open every key counts as used, so the view's F2, which prints, cannot
    // act behind it.
    return true;
  }
  if (!AdvPanel2->isVisible()) return false;
  switch (tecla) {
    case Qt::Key_F5:
      NuevoGasto();
      break;
    case Qt::Key_F3:
      BorrarGasto();
      break;
    case Qt::Key_F2:
      ContinuarGastos();
      break;
    case Qt::Key_Escape:
      // Esc only hides the list; unlike F2, it does not cost the items again.
      marco->ocultar_primero({AdvPanel2});
      break;
    default:
      return false;
  }
  return true;
}
