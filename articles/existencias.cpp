/*
 * Queries the stock of one article per warehouse, adds its costs, and leads on to its lots,
 * serials, reservations and open orders. The windows pass keys through shared fields of the data
 * modules: the opener fills them and calls abrir_hija, and the FormCreate methods here read them
 * and clear the article and date, so a later opening does not inherit them. In TFExistencias,
 * compone_query is the centre: it runs once from FormCreate and again on each change of unit or
 * date, and hands its statement and parameters to agregar_segunda_compania. The two document lists
 * share their helpers and open the chosen row through abrir_vista, which maps its type to a
 * window.
 */
#include "articles/existencias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/errores.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace kv {

// Works on the cost of the main unit and multiplies by the factor last, after rounding to cents.
// With costo 1000, iva 19, consumo 50 and factor 12: 1000 x 1.19 = 1190, plus 50 = 1240.00, times
// 12 = 14880. With consumo_mayor_costo the consumption tax is already inside the cost, so it is
// taken out before the VAT and added back after: 950 x 1.19 = 1130.50, plus 50 = 1180.50, times 12
// = 14166.
Decimal costo_con_impuestos(Decimal costo, Decimal iva, Decimal consumo, bool consumo_mayor_costo, Decimal factor) {
  const Decimal base = consumo_mayor_costo ? costo - consumo : costo;
  const Decimal con_iva = base * (Decimal(100) + iva) / Decimal(100);
  // Rounding before the factor keeps the result an exact multiple of the rounded main unit cost;
  // rounding after it could differ by some cents. Halves go to the even digit, so 10.125 becomes
  // 10.12.
  return (con_iva + consumo).redondeado(2, Redondeo::MitadPar) * factor;
}

}  // namespace kv

namespace {

// The text form of dates in the shared fields. The windows here both write and read it, so
// changing it on one side alone would make fecha_de fall back to today without any message.
const char* const kFormatoFechaExistencias = "yyyy/MM/dd";

// Reads a date left by the opener. An empty text, another format or an impossible day such as 30
// February gives today's date from the data module, so the queries get a valid date as long as
// hoy() does.
QDate fecha_de(const QString& texto) {
  const QDate d = QDate::fromString(texto.trimmed(), kFormatoFechaExistencias);
  return d.isValid() ? d : fdm->hoy();
}

// Paints the background a window decides for each row of its dataset.
class FondoFilas : public QStyledItemDelegate {
 public:
  // The grid is also the Qt parent, so it deletes the delegate. The function is called while
  // painting, for each cell drawn, so it must be quick and must not change the dataset.
  FondoFilas(kv::Grilla* grilla, std::function<QColor(int)> color)
      : QStyledItemDelegate(grilla), grilla_(grilla), color_(std::move(color)) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    // The base class goes first because it fills the brush from the model; called afterwards it
    // would overwrite the colour set below.
    QStyledItemDelegate::initStyleOption(o, i);
    // The view's index belongs to the filter model, whose rows move when the user sorts or
    // filters. The window's function expects the dataset's row, so without this mapping the colour
    // would land on another row.
    const int fila = grilla_->filtro()->mapToSource(i).row();
    const QColor c = color_(fila);
    // An invalid QColor means no opinion: the row keeps the background it already had.
    if (c.isValid()) o->backgroundBrush = c;
  }

 private:
  kv::Grilla* grilla_;
  std::function<QColor(int)> color_;
};

// Opens the view of a document of the lists by its type; other types open nothing.
void abrir_vista(kv::Ventana* w, int tipo, const QString& id,
                 const std::vector<std::tuple<int, QString*, const char*>>& vistas) {
  // The key must be in its shared field before abrir_hija runs, because the new window looks for
  // it there. The first entry with a matching type ends the search; with no match no field is
  // touched.
  for (const auto& [t, campo, clase] : vistas) {
    if (t != tipo) continue;
    *campo = id;
    if (!w->abrir_hija(clase)) campo->clear();  // no window took the key
    return;
  }
}

// Hooked to despues_abrir, so it runs again after each reopening. One list serves datasets with
// different columns, which is why each name is looked up first: the lots have SALDO but no
// RESERVADO, for example.
void titulos_cantidades(kv::ClientDataSet& ds) {
  for (const char* c : {"EXISTENCIA", "RESERVADO", "DISPONIBLE", "ORDENADO", "SALDO", "CANTIDAD"})
    if (ds.buscar_campo(c)) ds.campo(c).decimales = 2;
}

}  // namespace

// --- TFExistencias ------------------------------------------------------------------------------------------------

// The stock of one article in every warehouse at a cut-off date and in one of its units, with its average and last cost
// (also with taxes), the lots or serial numbers of a warehouse, and the two lists that open from it: the reservations
// and the purchase orders still to arrive. A second company's warehouses can be shown below the own ones.
TFExistencias::TFExistencias(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FExistencias");
  setWindowTitle("Existencias");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(421, 385, 140, 125);
  resize(421, 385);

  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_conexion(&fdm->Ketrova);
  // Both tables are joined on the tax code, so an article whose code has no rate returns no row.
  // The rate and the consumption tax read here feed the costs with taxes in compone_query.
  CArticulo->set_sql(
      "select arti_cod, arti_des, ARTI_UNIDAD, ARTI_EXIST, taiv_porc, arti_consumo from articulo a, tarifa_iva t "
      "where a.taiv_cod = t.taiv_cod and arti_cod = ?");
  // Gets no statement here: compone_query builds it, since its text depends on a setting.
  // CSeriales below is left the same way for abrir_seriales.
  CExistencias = new kv::ClientDataSet("CExistencias", this);
  CExistencias->set_conexion(&fdm->Ketrova);
  CLotes = new kv::ClientDataSet("CLotes", this);
  CLotes->set_conexion(&fdm->Ketrova);
  // The three parameters are article, warehouse and cut-off date, in the order SBLotesClick gives
  // them.
  CLotes->set_sql("select * from saldo_lotes_fecha(?, ?, ?)");
  CSeriales = new kv::ClientDataSet("CSeriales", this);
  CSeriales->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CExistencias, "Existencias", "Existencia", this);
  DBGrid2 = new kv::Grilla(CLotes, "Lotes", "Lotes", this);
  DBGrid3 = new kv::Grilla(CSeriales, "Seriales disponibles", "Seriales", this);

  auto costo = [](QLineEdit*& e, const char* nombre) {
    return campo(e, nombre, {.ancho = 90, .solo_lectura = true, .monto = true});
  };
  construir(
      this,
      columna({rejilla({{etiqueta("Artículo:"), campo(Descripcion, "Descripcion", {.solo_lectura = true}).estirar(1)},
                        {etiqueta("Unidad:"), lista(CBUnidad, "CBUnidad")},
                        {etiqueta("Fecha:"), fecha(FecExist, "FecExist")}}),
               control(DBGrid1->con_pie("CajaDBGrid1"), "CajaDBGrid1").estirar(1),
               rejilla({{etiqueta(LbPromedio, "LbPromedio", "Costo promedio:"), costo(EdPromedio, "EdPromedio"),
                         etiqueta(LbImpuestos, "LbImpuestos", "más Imptos"), costo(EdPromedioImp, "EdPromedioImp")},
                        {etiqueta(LbUltimo, "LbUltimo", "Ultimo costo:"), costo(EdUltimo, "EdUltimo"), nada(),
                         costo(EdUltimoImp, "EdUltimoImp")}}),
               panel(PLotes, "PLotes",
                     columna({etiqueta("Lotes"), control(DBGrid2, "DBGrid2").estirar(1),
                              fila({etiqueta(SumLotes, "SumLotes", {}, {.monto = true}), estirar(),
                                    boton(SBMovLote, "SBMovLote", "Movimiento"),
                                    boton(SBSalirLotes, "SBSalirLotes", "Esc:Salir")})})),
               panel(PSeriales, "PSeriales",
                     columna({etiqueta("Seriales disponibles"), control(DBGrid3, "DBGrid3").estirar(1),
                              fila({casilla(ckSinExistencia, "ckSinExistencia", "Mostrar seriales sin existencia"),
                                    estirar(), boton(SBMovSerial, "SBMovSerial", "F7:Mov."),
                                    boton(SBCerrarSeriales, "SBCerrarSeriales", "Esc:Cerrar")})})),
               panel(Panel1, "Panel1",
                     fila({boton(SBLotes, "SBLotes", "F7:Lote/Serie"), boton(SBReservas, "SBReservas", "F11:Reservas"),
                           boton(SBOrdenes, "SBOrdenes", "F12:Ordenes"), estirar(),
                           boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  // The detail panels share the window with the main grid and stay hidden until SBLotesClick shows
  // the one that fits the article's control.
  PLotes->hide();
  PSeriales->hide();
  DBGrid1->titulos = {{"BODEGA", "Bod."},           {"NOMBOD", "Bodega"},       {"STAND", "Stand"},
                      {"EXISTENCIA", "Existencia"}, {"RESERVADO", "Reservado"}, {"DISPONIBLE", "Disponible"},
                      {"ORDENADO", "Ordenado"}};
  // Yellow marks the warehouse the opener asked about; color_fondo is asked again at each repaint,
  // so it follows the rows after a new query.
  DBGrid1->setItemDelegate(new FondoFilas(DBGrid1, [this](int fila) { return color_fondo(fila); }));
  DBGrid2->titulos = {{"LOTE", "Lote"}, {"SALDO", "Saldo"}, {"VENCE", "Vence"}};
  DBGrid3->titulos = {{"SEAR_COD", "Serial"}, {"SEAR_EXISTE", "Exist"}};
  DBGrid3->ocultos = {"ARTI_COD", "BODE_COD"};
  DBGrid3->modelo()->casillas.insert("SEAR_EXISTE");
  CExistencias->despues_abrir = titulos_cantidades;
  CLotes->despues_abrir = titulos_cantidades;

  teclas->enter_como_tab = nullptr;  // Enter shows the lots or serials wherever the focus is
  teclas->agregar(Qt::Key_F2, [this] { cerrar(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_Return, [this] { SBLotesClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBLotesClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBReservasClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBOrdenesClick(); });
  kv::al_pulsar(SBLotes, [this] { SBLotesClick(); });
  kv::al_pulsar(SBReservas, [this] { SBReservasClick(); });
  kv::al_pulsar(SBOrdenes, [this] { SBOrdenesClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBMovLote, [this] { SBMovLoteClick(); });
  kv::al_pulsar(SBSalirLotes, [this] {
    PLotes->hide();
    DBGrid1->setFocus();
  });
  kv::al_pulsar(SBMovSerial, [this] { SBMovSerialClick(); });
  // Closing the dataset as well makes SBMovSerialClick do nothing until the serials are opened
  // again; the next SBLotesClick queries them anew.
  kv::al_pulsar(SBCerrarSeriales, [this] {
    CSeriales->cerrar();
    PSeriales->hide();
    DBGrid1->setFocus();
  });
  // The check box changes the statement's condition, so the serials have to be queried again
  // rather than filtered in the grid.
  connect(ckSinExistencia, &QCheckBox::toggled, this, [this] { kv::proteger([this] { abrir_seriales(); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBLotesClick(); }); });
  // The totals under their columns are this company's stock: the rows of the company consulted besides are shown,
  // never added in (that company keeps the copies of this one's movements, so its stock is not more of this article).
  for (const char* c : {"EXISTENCIA", "RESERVADO", "DISPONIBLE", "ORDENADO"})
    DBGrid1->sumar(c, {}, [this](int fila) {
      // The label is empty until a second company's row has been added, and then all rows count.
      // Afterwards a row is left out when its name equals the label: own rows of 10 and 4 with
      // another company's 7 give a total of 14.
      return etiqueta_otra_.isEmpty() || CExistencias->valor(fila, "NOMBOD").toString() != etiqueta_otra_;
    });
}

TFExistencias::~TFExistencias() = default;

// Returns false, after a message, when the article is unknown or keeps no stock. The order
// matters: shared fields are copied and cleared first, then the article is read, the unit and date
// are filled in, and the list is queried.
bool TFExistencias::FormCreate() {
  modulo_ = fdm->modulo;
  // Opened from these two modules, the window checks its access right as INVENTARIO.
  if (modulo_ == "CARTERA" || modulo_ == "CRM") modulo_ = "INVENTARIO";
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // Copied to members at once, because the shared fields are cleared just below and the article is
  // needed for every later query and child window.
  articulo_ = fdm->codigo_articulo_exist;
  bodega_resaltada_ = fdmArt->bodega_consulta;
  const QString fecha = fdm->fecha_existencia;
  fdm->codigo_articulo_exist.clear();
  fdm->fecha_existencia.clear();
  fdmArt->bodega_consulta.clear();

  for (QWidget* w : std::initializer_list<QWidget*>{LbPromedio, LbUltimo, LbImpuestos, EdPromedio, EdUltimo,
                                                    EdPromedioImp, EdUltimoImp})
    w->setVisible(!fdm->ocultar_costos);

  // Leaving here keeps abierta_ false and the datasets closed, and the button handlers test one or
  // the other, so the empty window does not react to them.
  if (!fdm->valide_acceso(modulo_, 4)) return true;  // an empty window, no message
  CArticulo->set_parametros({articulo_});
  CArticulo->abrir();
  if (CArticulo->vacio() || CArticulo->texto("ARTI_EXIST") == "N") {
    kv::mostrar("El artículo no tiene control de existencias.");
    return false;
  }
  Descripcion->setText(CArticulo->texto("ARTI_DES"));
  Descripcion->setCursorPosition(0);
  QStringList unidades;
  fdmArt->lista_unidades(articulo_, unidades);
  CBUnidad->addItems(unidades);
  CBUnidad->setCurrentText(CArticulo->texto("ARTI_UNIDAD"));
  FecExist->setDate(fecha_de(fecha));
  compone_query();
  abierta_ = true;
  // Connected after the unit and date have their first values. Connected earlier, filling the
  // combo and setting the date would each run the whole query before the window was ready.
  connect(CBUnidad, &QComboBox::currentTextChanged, this, [this] { kv::proteger([this] { compone_query(); }); });
  connect(FecExist, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { compone_query(); }); });
  return true;
}

// The focus goes to the unit only if the stock list was opened, which is not so when access was
// denied.
void TFExistencias::FormActivate() {
  if (CExistencias->activo()) CBUnidad->setFocus();
}

// Rebuilds the list and the four cost boxes for the unit and date on screen. It needs CArticulo
// open, as the tax rate, consumption tax and main unit come from there.
void TFExistencias::compone_query() {
  const QString unidad = CBUnidad->currentText();
  const QDate fecha = kv::ui::fecha_del_campo(FecExist);
  QString sql = "select * from existencias_unidad(?, ?, ?)";
  // The condition names the procedure itself to reach its BODEGA column. The same text is later
  // run on the second company's connection, where it is checked against that database's own BODEGA
  // table.
  if (fdm->configuracion("FACTURACION", "FACTURAS",
                         "VER SOLAMENTE LAS BODEGAS FACTURABLES EN CONSULTA DE EXISTENCIAS") == "SI")
    sql +=
        " where exists (select BODE_COD FROM BODEGA WHERE BODE_COD = EXISTENCIAS_UNIDAD.BODEGA AND "
        "BODE_FACTURA = 'S')";
  const QVariantList parametros{articulo_, fecha, unidad};
  CExistencias->cerrar();
  // Drops the order by BODEGA that agregar_segunda_compania may have left from the run before, so
  // the new statement's rows start in their own order.
  CExistencias->set_orden({});
  CExistencias->set_sql(sql);
  CExistencias->set_parametros(parametros);
  CExistencias->abrir();
  agregar_segunda_compania(sql, parametros);

  const kv::Decimal promedio = fdmArt->costo_promedio(articulo_, unidad, fecha);
  const kv::Decimal ultimo = fdmArt->ultimo_costo(articulo_, unidad, fecha);
  const kv::Decimal iva = CArticulo->decimal("TAIV_PORC");
  const kv::Decimal consumo = CArticulo->decimal("ARTI_CONSUMO");
  const bool mayor_costo =
      fdm->configuracion("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO") == "SI";
  EdPromedio->setText(promedio.toGrouped(2));
  EdUltimo->setText(ultimo.toGrouped(2));
  // The taxes apply to the main unit's cost (the consumption tax is per main unit) and the result is then
  // taken to the unit; the costs above are already in the unit and would count its factor twice.
  const QString principal = CArticulo->texto("ARTI_UNIDAD");
  // Number of main units in the chosen one, used as the last step of costo_con_impuestos; the
  // plain costs above do not use it.
  const kv::Decimal factor = fdmArt->factor_unidad(articulo_, unidad);
  EdPromedioImp->setText(
      kv::costo_con_impuestos(fdmArt->costo_promedio(articulo_, principal, fecha), iva, consumo, mayor_costo, factor)
          .toGrouped(2));
  EdUltimoImp->setText(
      kv::costo_con_impuestos(fdmArt->ultimo_costo(articulo_, principal, fecha), iva, consumo, mayor_costo, factor)
          .toGrouped(2));
}

// The second company's warehouses, shown and summed below the own ones and never stored. Its database is
// named by a company code (the own server's "datos" folder) or given whole when the setting holds a ":". One
// opening connects to it once: a refusal is said once and not asked again until the window opens anew (a server
// delays every repeated refusal), a connection made serves every change of unit or date.
void TFExistencias::agregar_segunda_compania(const QString& sql, const QVariantList& parametros) {
  const QString codigo =
      fdm->configuracion("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS").trimmed();
  if (codigo.isEmpty()) return;
  auto avisar = [&codigo](const QString& por_que) {
    fdm->mostrar_advertencia("No se pudo consultar las existencias de la compañía " + codigo + ": " + por_que);
  };
  if (!otra_intentada_) {
    // Raised before anything can fail. After a refusal otra_ stays null, and later calls pass over
    // this block and stop at the check below it.
    otra_intentada_ = true;
    const auto& p = fdm->principal();
    QString ruta;
    try {
      ruta = codigo.contains(':') ? codigo : kv::ruta_replica(p.servidor, codigo, p.separador);
    } catch (const kv::DbError& e) {
      avisar(e.mensaje());  // the code is no company's: the sentence is this program's own
      return;
    }
    kv::OpcionesConexion o;
    // A path on another server demands an encrypted connection. The short wait keeps the window
    // from hanging long on a server that does not answer.
    o.cifrado_requerido = kv::servidor_remoto(ruta);
    o.espera_segundos = 5;
    auto otra = std::make_unique<kv::Attachment>();
    try {
      otra->conectar(ruta, p.usuario_acceso, p.clave_usuario, o);
    } catch (const std::exception& e) {
      avisar(kv::anotar_y_traducir(e));
      return;
    }
    // Handed over only after conectar succeeded, so a non-null otra_ means that a connection was
    // made.
    otra_ = std::move(otra);
  }
  if (!otra_) return;
  struct Fila {
    QVariant bodega, existencia, reservado, ordenado, stand;
  };
  // All rows are read into memory before one is added. If the connection breaks at the third row,
  // the warning is shown and the own company's list stays as it was, without half of the other's.
  std::vector<Fila> filas;
  try {
    kv::ClientDataSet ds("CExistencias2");
    ds.set_conexion(otra_.get());
    ds.set_sql(sql);
    ds.set_parametros(parametros);
    ds.abrir();
    for (ds.primero(); !ds.eof(); ds.siguiente())
      filas.push_back(
          {ds.valor("BODEGA"), ds.valor("EXISTENCIA"), ds.valor("RESERVADO"), ds.valor("ORDENADO"), ds.valor("STAND")});
  } catch (const std::exception& e) {
    avisar(kv::anotar_y_traducir(e));
    return;
  }
  for (const Fila& f : filas) {
    CExistencias->agregar();
    CExistencias->set_valor("BODEGA", f.bodega);
    // The row says whose warehouse it is: the other company's, which the article's totals here do not count.
    etiqueta_otra_ = "Compañía " + codigo;
    CExistencias->set_valor("NOMBOD", etiqueta_otra_);
    CExistencias->set_valor("EXISTENCIA", f.existencia);
    CExistencias->set_valor("RESERVADO", f.reservado);
    CExistencias->set_valor("ORDENADO", f.ordenado);
    CExistencias->set_valor("STAND", f.stand);
    CExistencias->grabar();
  }
  CExistencias->confirmar_cambios();
  CExistencias->set_orden({"BODEGA"});
  CExistencias->primero();
}

// The limits are checked because the grid can ask for a colour while the list is closed or being
// refilled. With no warehouse named by the opener, no row is coloured.
QColor TFExistencias::color_fondo(int fila) const {
  if (bodega_resaltada_.isEmpty() || !CExistencias->activo() || fila < 0 || fila >= CExistencias->registros())
    return {};
  return CExistencias->valor(fila, "BODEGA").toString() == bodega_resaltada_ ? QColor(Qt::yellow) : QColor();
}

// The article's control decides what opens for the current warehouse: "L" shows lots, "S" shows
// serials, anything else gives a message. Each branch hides the other panel, so the two are not
// shown together.
void TFExistencias::SBLotesClick() {
  if (!CExistencias->activo() || CExistencias->vacio()) return;
  QString control;
  fdmArt->control_existe_articulo(articulo_, control);
  const QString bodega = CExistencias->texto("BODEGA");
  if (control == "L") {
    CLotes->cerrar();
    // The lots follow the window's cut-off date. The serials take no date and show the existence
    // mark stored in their table.
    CLotes->set_parametros({articulo_, bodega, kv::ui::fecha_del_campo(FecExist)});
    CLotes->abrir();
    SumLotes->setText(CLotes->suma("SALDO").toGrouped(2));
    PSeriales->hide();
    PLotes->show();
    DBGrid2->setFocus();
  } else if (control == "S") {
    abrir_seriales();
    PLotes->hide();
    PSeriales->show();
    DBGrid3->setFocus();
  } else {
    kv::mostrar("No hay un detalle para el artículo.");
  }
}

// Runs from SBLotesClick and from the check box. Unless the box is ticked, only serials marked 'S'
// are listed; the statement is put together again each time, with article and warehouse still
// passed as parameters.
void TFExistencias::abrir_seriales() {
  if (!CExistencias->activo() || CExistencias->vacio()) return;
  QString sql = "SELECT * FROM SERIALES_ARTICULO WHERE ARTI_COD = ? AND BODE_COD = ?";
  if (!ckSinExistencia->isChecked()) sql += " AND SEAR_EXISTE = 'S'";
  CSeriales->cerrar();
  CSeriales->set_sql(sql + " ORDER BY SEAR_COD");
  CSeriales->set_parametros({articulo_, CExistencias->texto("BODEGA")});
  CSeriales->abrir();
}

void TFExistencias::SBMovLoteClick() {
  if (!CLotes->activo() || CLotes->vacio()) return;
  fdm->codigo_articulo = articulo_;
  // The expiry date travels as text. A lot without one yields an invalid QDate, whose text is
  // empty.
  fdmArt->vence_lote_consulta = CLotes->valor("VENCE").toDate().toString(kFormatoFechaExistencias);
  fdmArt->lote_consulta = CLotes->texto("LOTE");
  fdmArt->bodega_consulta = CExistencias->texto("BODEGA");
  abrir_hija("Tfmovlote");
}

void TFExistencias::SBMovSerialClick() {
  if (!CSeriales->activo() || CSeriales->vacio()) return;
  fdm->codigo_articulo = articulo_;
  // The serial number goes in the same shared field that carries the lot in SBMovLoteClick.
  fdmArt->lote_consulta = CSeriales->texto("SEAR_COD");
  abrir_hija("Tfdocserial");
}

// Passes article, date and current warehouse, as Tfreservart lists the reservations of one
// warehouse. The date is the one on screen, so both windows speak of the same cut-off.
void TFExistencias::SBReservasClick() {
  if (!abierta_) return;
  fdm->fecha_existencia = kv::ui::fecha_del_campo(FecExist).toString(kFormatoFechaExistencias);
  fdm->codigo_articulo_exist = articulo_;
  fdm->bodega_lotes = CExistencias->vacio() ? QString() : CExistencias->texto("BODEGA");
  abrir_hija("Tfreservart");
}

// No warehouse is passed: the orders are listed by article and date alone, and the grid shows the
// warehouse of each.
void TFExistencias::SBOrdenesClick() {
  if (!abierta_) return;
  fdm->fecha_existencia = kv::ui::fecha_del_campo(FecExist).toString(kFormatoFechaExistencias);
  fdm->codigo_articulo_exist = articulo_;
  abrir_hija("Tfordeninvart");
}

// The datasets are closed before the second company's connection is dropped. The dataset that used
// that connection was local to its query, so nothing here still depends on it.
void TFExistencias::FormClose() {
  CArticulo->cerrar();
  CExistencias->cerrar();
  CLotes->cerrar();
  CSeriales->cerrar();
  otra_.reset();
}

// --- Tfreservart -----------------------------------------------------------------------------------------------------

namespace {

// The list grid of the two document lists, with the type's short name looked up beside its code.
kv::ClientDataSet* lista_documentos(kv::Ventana* w, const char* nombre) {
  auto* ds = new kv::ClientDataSet(nombre, w);
  ds->set_conexion(&fdm->Ketrova);
  ds->despues_abrir = titulos_cantidades;
  return ds;
}

kv::ClientDataSet* tipos(kv::Ventana* w) {
  auto* ds = new kv::ClientDataSet("CTipodoc", w);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO");
  return ds;
}

// The button and panel pointers are passed by reference because construir creates them; the caller
// can connect them only after this returns.
void botones_lista(kv::Ventana* w, kv::Grilla* g, QPushButton*& consultar, QPushButton*& salir, QFrame*& panel1) {
  construir(w,
            columna({control(g, "DBGrid1").estirar(1), panel(panel1, "Panel1",
                                                             fila({boton(consultar, "SBConsultar", "F4:Consultar"),
                                                                   estirar(), boton(salir, "SBSalir", "Esc:Salir")}))},
                    4));
}

}  // namespace

Tfreservart::Tfreservart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("freservart");
  setWindowTitle("Reservas por artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(597, 244, 140, 150);
  resize(597, 244);
  CReservas = lista_documentos(this, "CReservas");
  // The type's short name joined in the statement, so it sorts and filters like the other columns.
  CReservas->set_sql(
      "select r.FECRES, t.TIDO_NOMCORTO as NOMTIPO, r.PREFIJO, r.NUMERO, r.VENCE, r.CLIENTE, r.CANTIDAD, r.UNIDAD, "
      "r.TIPO, r.ID, r.BODEGA from reservas_articulo_fecha(?, ?) r left join TIPO_DOCUMENTO t on t.TIDO_COD = r.TIPO "
      "where r.bodega = ?");
  CTipodoc = tipos(this);
  DBGrid1 = new kv::Grilla(CReservas, "Reservas por artículo", "ReservArti", this);
  botones_lista(this, DBGrid1, SBConsultar, SBSalir, Panel1);
  DBGrid1->titulos = {{"FECRES", "Fecha"}, {"NOMTIPO", "Tipo"},    {"PREFIJO", "Prefijo"},   {"NUMERO", "Número"},
                      {"VENCE", "Vence"},  {"CLIENTE", "Cliente"}, {"CANTIDAD", "Cantidad"}, {"UNIDAD", "Unidad"}};
  // Hidden but still fetched: SBConsultarClick needs TIPO and ID from the current row to open its
  // document.
  DBGrid1->ocultos = {"TIPO", "ID", "BODEGA"};
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
}

void Tfreservart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The order follows the statement: article and date go to the procedure, the warehouse to the
  // condition. They must be read before the shared fields are cleared below.
  CReservas->set_parametros({fdm->codigo_articulo_exist, fecha_de(fdm->fecha_existencia), fdm->bodega_lotes});
  CReservas->abrir();
  CTipodoc->abrir();
  fdm->codigo_articulo_exist.clear();
  fdm->fecha_existencia.clear();
}

// For a row with TIPO 34 and ID 812, abrir_vista puts 812 in id_pedido and opens Tfconspedido.
// Types outside this table leave the list as it is.
void Tfreservart::SBConsultarClick() {
  if (!CReservas->activo() || CReservas->vacio()) return;
  abrir_vista(this, int(CReservas->entero("TIPO")), CReservas->texto("ID"),
              {{17, &fdmInv->id_reserva, "Tfedtreservas"}, {34, &fdmfact->id_pedido, "Tfconspedido"}});
}

void Tfreservart::FormClose() {
  CReservas->cerrar();
  CTipodoc->cerrar();
}

// --- Tfordeninvart ---------------------------------------------------------------------------------------------------

namespace {
// Carries no ORDER BY, so that ordenar_por can append one. The left join keeps an order whose type
// is not in TIPO_DOCUMENTO, with its short name null.
const char* const kOrdenes =
    "select o.FECORD, t.TIDO_NOMCORTO as NOMTIPO, o.PREFIJO, o.NUMERO, o.PROVEEDOR, o.CODBOD, o.CANTIDAD, o.UNIDAD, "
    "o.FECLLEGA, o.TIPO, o.ID from ordenes_articulo_fecha(?, ?) o left join TIPO_DOCUMENTO t on t.TIDO_COD = o.TIPO";
}

Tfordeninvart::Tfordeninvart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fordeninvart");
  setWindowTitle("Ordenes por artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(565, 245, 140, 125);
  resize(565, 245);
  COrdenes = lista_documentos(this, "COrdenes");
  COrdenes->set_sql(kOrdenes);
  CTipodoc = tipos(this);
  DBGrid1 = new kv::Grilla(COrdenes, "Ordenes por artículo", "OrdenInv", this);
  botones_lista(this, DBGrid1, SBConsultar, SBSalir, Panel1);
  DBGrid1->titulos = {{"FECORD", "Fecha"},      {"NOMTIPO", "Tipo"},        {"PREFIJO", "Prefijo"},
                      {"NUMERO", "Número"},     {"PROVEEDOR", "Proveedor"}, {"CODBOD", "Bodega"},
                      {"CANTIDAD", "Cantidad"}, {"UNIDAD", "Unidad"},       {"FECLLEGA", "Llega"}};
  DBGrid1->ocultos = {"TIPO", "ID"};
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  // The header reports a column position, which is turned into the field name here, since
  // ordenar_por works with names.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
    const QString campo = DBGrid1->modelo()->campo_de_columna(columna);
    kv::proteger([this, campo] { ordenar_por(campo); });
  });
}

void Tfordeninvart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // Article and date are kept in members because the shared fields are cleared below and
  // ordenar_por has to run the same query again.
  articulo_ = fdm->codigo_articulo_exist;
  fecha_ = fecha_de(fdm->fecha_existencia);
  COrdenes->set_parametros({articulo_, fecha_});
  COrdenes->abrir();
  CTipodoc->abrir();
  fdm->codigo_articulo_exist.clear();
  fdm->fecha_existencia.clear();
}

// Sorts by querying again with the clicked field, so a click on CANTIDAD appends " ORDER BY
// CANTIDAD". The order is ascending each time, and a second click on the same column repeats it.
void Tfordeninvart::ordenar_por(const QString& campo) {
  // Only a column of the grid's own list names the order, never text from elsewhere.
  if (!COrdenes->nombres_campos().contains(campo)) return;
  COrdenes->cerrar();
  COrdenes->set_sql(QString(kOrdenes) + " ORDER BY " + campo);
  // Both parameters are given again for the new statement, from the members saved in FormCreate.
  COrdenes->set_parametros({articulo_, fecha_});
  COrdenes->abrir();
}

// Types 13 and 18 use keys of fdmInv, while 23 goes through id_pedido of fdmfact, the same field
// the reservations use for type 34; the window opened tells the two apart.
void Tfordeninvart::SBConsultarClick() {
  if (!COrdenes->activo() || COrdenes->vacio()) return;
  abrir_vista(this, int(COrdenes->entero("TIPO")), COrdenes->texto("ID"),
              {{13, &fdmInv->id_traslado, "Tfedttraslado"},
               {18, &fdmInv->id_orden_mercancia, "Tfedtordenmcia"},
               {23, &fdmfact->id_pedido, "Tfconsordencomp"}});
}

void Tfordeninvart::FormClose() {
  COrdenes->cerrar();
  CTipodoc->cerrar();
}
