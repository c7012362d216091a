#include "cash/buscfactura.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

const char* const kSql = "select * FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, ?, ?, ?)";

// The rows the grid can show: no more than its screen's height holds, and one more, so that the view does not ask
// for the next packet before the cashier scrolls.
int filas_a_la_vista(const QTableView* grilla) {
  const QScreen* pantalla = grilla->screen();
  const int alto = pantalla ? pantalla->availableGeometry().height() : 1080;
  return alto / std::max(1, grilla->verticalHeader()->defaultSectionSize()) + 1;
}

// While it lives, the result reads a first packet only as large as the grid can show, so the cashier sees the
// first rows as soon as they are found; the packets the grid asks for as it scrolls keep their usual size.
class PrimerPaqueteALaVista {
 public:
  PrimerPaqueteALaVista(kv::ClientDataSet* ds, const QTableView* grilla)
      : ds_(ds), paquete_(ds->registros_por_paquete) {
    ds_->registros_por_paquete = std::min(paquete_, filas_a_la_vista(grilla));
  }
  ~PrimerPaqueteALaVista() { ds_->registros_por_paquete = paquete_; }
  PrimerPaqueteALaVista(const PrimerPaqueteALaVista&) = delete;
  PrimerPaqueteALaVista& operator=(const PrimerPaqueteALaVista&) = delete;

 private:
  kv::ClientDataSet* ds_;
  int paquete_;
};

}  // namespace

// The cashier's invoice search: the sales invoices of the last days of this branch (or point of sale), found by number,
// customer, salesperson, customer order or reference, refreshed by itself on a timer. Opened from the receipt window it
// is in selection mode: Enter hands the chosen invoice back through Tfdmfact.id_factura.
Tfbuscfactura::Tfbuscfactura(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscfactura");
  setWindowTitle("Búsqueda de facturas de venta");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(900, 500);

  CBusccomp = new kv::ClientDataSet("CBusccomp", this);
  CBusccomp->set_conexion(&fdm->Ketrova);
  CBusccomp->set_sql(kSql);
  // A year of a busy shop is a million invoices: the grid shows the first packet and reads on as it scrolls.
  CBusccomp->leer_a_pedido = true;
  DBGrid1 = new kv::Grilla(CBusccomp, "Registro de Tercero", "Facturas", this);

  construir(this,
            columna(
                {
                    panel(Panel2, "Panel2",
                          rejilla({
                              {etiqueta("Texto a buscar:"), campo(TxBuscar, "TxBuscar", {.largo = 100}).estirar(1),
                               nada(), nada(), boton(SBBuscar, "SBBuscar", "Buscar")},
                              {grupo(RaBuscar, "RaBuscar", "Buscar por ",
                                     fila({opcion(RaNumero, "RaNumero", "&Número"),
                                           opcion(RaTercero, "RaTercero", "&Tercero", {.marcada = true}),
                                           opcion(RaTercera, "RaTercera", "Vended&or")})),
                               // Alt+N belongs to "&Número": this box takes Alt+C.
                               casilla(CkDesorden, "CkDesorden", "Buscar en &cualquier posición", {.marcada = true}),
                               etiqueta("Desde:"), fecha(FecIni, "FecIni"), nada()},
                              {nada(), casilla(ckfiltro, "ckfiltro", "Habilitar filtros"), etiqueta("Hasta:"),
                               fecha(FecFin, "FecFin"), nada()},
                          })),
                    control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                    panel(Panel1, "Panel1",
                          fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"),
                                boton(SBCruces, "SBCruces", "F8:Cruces"), boton(SBAbonos, "SBAbonos", "F7: Abonos"),
                                estirar(), boton(SBSelecciona, "SBSelecciona", "Seleccionar", {.oculto = true}),
                                boton(SBSalir, "SBSalir", "Esc:Salir")})),
                },
                4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"PREF_PRE", "Prefijo"},          {"FACT_NUMERO", "Número"}, {"FACT_FECHA", "Fecha"},
                      {"FACT_NOMCLIENTE", "Tercero"},   {"VEND_COD", "Vend."},     {"PTVT_NOM", "Punto"},
                      {"FACT_DETCLINOM", "Referencia"}, {"CIUD_COD", "Ciudad"},    {"FACT_IVAMONTO", "IVA"},
                      {"FACT_TOTAL", "Total"},          {"FACT_CUFE", "CUFE"},     {"FACT_ESTADO", "Est."},
                      {"FACT_ANULADO", "Anul."},        {"COPIAS", "Copias"}};
  DBGrid1->ocultos = {"FACT_ID", "FACT_ESTOBS", "TERC_NIT", "FACT_DETCLINOM"};
  DBGrid1->modelo()->casillas.insert("FACT_ANULADO");
  DBGrid1->modelo()->color_fila = [this](int fila) { return color_fila(fila); };

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");

  // Enter searches or chooses here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F8, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F7, [this] { SBAbonosClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { TxBuscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBAbonos, [this] { SBAbonosClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(Timer1, &QTimer::timeout, this, [this] { kv::proteger([this] { Timer1Timer(); }); });
}

bool Tfbuscfactura::FormCreate() {
  fdm->ConfigurarProviders(this);
  // The flag belongs to this opening whatever happens next, so no later window inherits it.
  modo_seleccion_ = fdm->modo_mantenimiento;
  fdm->modo_mantenimiento = false;

  if (!fdm->valide_acceso("FACTURACION", 21)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return false;
  }
  acceso_ = true;

  const QString mod = "FACTURACION", cat = "FACTURAS";
  resaltar_ = fdm->configuracion(mod, cat, "RESALTAR FACTURAS SIN IMPRIMIR EN BUSQUEDA DE FACTURAS") == "SI";
  orden_cliente_ = fdm->configuracion(mod, cat, "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA") == "SI";
  referencia_ =
      fdm->configuracion(mod, cat, "BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR") == "SI";
  if (referencia_) {
    RaTercera->setText("&Referencia");
    DBGrid1->ocultos.remove("FACT_DETCLINOM");
  } else if (orden_cliente_) {
    RaTercera->setText("&Orden cliente");
  }
  periodo_ =
      fdm->configuracion_entera(mod, cat, "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS") *
      1000;

  kv::pintar_panel(Panel1);
  SBSelecciona->setVisible(modo_seleccion_);

  QDate hoy = fdm->hoy();
  FecFin->setDate(hoy);
  FecIni->setDate(hoy.addDays(-3));

  // The first list is always the branch's; "Buscar" then applies the place setting.
  buscar(fdm->sucursal);
  if (periodo_ > 0) {
    Timer1->setInterval(periodo_);
    Timer1->start();
  }
  TxBuscar->setFocus();
  return true;
}

int Tfbuscfactura::opcion_busqueda() const {
  if (RaNumero->isChecked()) return 0;
  if (RaTercero->isChecked()) return 1;
  if (RaTercera->isChecked()) return 2;
  return -1;
}

void Tfbuscfactura::set_opcion_busqueda(int opcion) {
  (opcion == 0 ? RaNumero : opcion == 1 ? RaTercero : RaTercera)->setChecked(true);
}

QString Tfbuscfactura::columna_busqueda() const {
  switch (opcion_busqueda()) {
    case 0:
      return "fact_numero";
    case 1:
      return "fact_nomcliente";
    case 2:
      return referencia_ ? "fact_detclinom" : orden_cliente_ ? "fact_ordencli" : "vend_cod";
    default:
      return "fact_nomcliente";
  }
}

void Tfbuscfactura::SBBuscarClick() {
  // A date not typed whole is told, and keeps the keys, before they move on.
  kv::ui::fecha_del_campo(FecIni);
  kv::ui::fecha_del_campo(FecFin);
  ckfiltro->setFocus();
  int lugar = fdm->sucursal;
  QString punto = fdm->principal().punto_venta.trimmed();
  if (fdm->configuracion("CAJA", "RECIBOS",
                         "MOSTRAR EN TORNEL FACTURAS SOLO DEL PUNTO DE VENTA O DE LA AGENCIA ASIGNADA AL USUARIO") ==
          "PUNTO" &&
      punto.toInt() > 0)
    lugar = -punto.toInt();
  buscar(lugar);
}

void Tfbuscfactura::buscar(int lugar) {
  lugar_ = lugar;
  // Every value, the column name too, travels as a parameter; the procedure picks the column from its own list.
  const QDate desde = kv::ui::fecha_del_campo(FecIni), hasta = kv::ui::fecha_del_campo(FecFin);
  CBusccomp->set_parametros(
      {lugar, desde, hasta, TxBuscar->text(), columna_busqueda(), CkDesorden->isChecked() ? "S" : "N"});
  CBusccomp->cerrar();
  PrimerPaqueteALaVista primeras(CBusccomp, DBGrid1);
  CBusccomp->abrir();
}

void Tfbuscfactura::Timer1Timer() {
  if (!CBusccomp->activo()) return;
  QVariant id = CBusccomp->vacio() ? QVariant() : CBusccomp->valor("FACT_ID");
  {
    PrimerPaqueteALaVista primeras(CBusccomp, DBGrid1);
    CBusccomp->refrescar();
  }
  if (id.isValid()) CBusccomp->localizar("FACT_ID", id);
}

QColor Tfbuscfactura::color_fila(int fila) const {
  if (resaltar_ && CBusccomp->valor(fila, "COPIAS").toInt() == 0) return QColor(255, 0, 0);
  switch (CBusccomp->valor(fila, "FACT_ESTADO").toInt()) {
    case 1:
      return QColor(0, 128, 0);
    case 2:
      return QColor(255, 0, 0);
    case 3:
      return QColor(128, 128, 0);
    default:
      return QColor(0, 0, 0);
  }
}

void Tfbuscfactura::SBSeleccionaClick() {
  fdmfact->id_factura = CBusccomp->activo() && !CBusccomp->vacio() ? CBusccomp->texto("FACT_ID") : QString();
  cerrar();
}

void Tfbuscfactura::SBConsultarClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio() || CBusccomp->entero("FACT_ID") <= 0) return;
  fdmfact->id_factura = CBusccomp->texto("FACT_ID");
  if (!abrir_hija("Tfconsfactventa"))
    fdmfact->id_factura.clear();  // nobody took it: the receipt window must not read it as a choice
}

void Tfbuscfactura::SBCrucesClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio()) return;
  kv::abrir_con_documento(this, "Tfcrucesdoc", 31, CBusccomp->texto("FACT_ID"));
}

void Tfbuscfactura::SBAbonosClick() {
  if (!CBusccomp->activo() || CBusccomp->vacio()) return;
  fdm->tipo_doc = "31";
  fdm->id_doc = CBusccomp->texto("FACT_ID");
  if (!abrir_hija("Tfabonoscli")) {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

void Tfbuscfactura::Enter() {
  // Enter in a search field searches: the text, and the dates around it.
  QWidget* f = focusWidget();
  const auto en = [f](QWidget* campo) { return f && (f == campo || campo->isAncestorOf(f)); };
  if (en(TxBuscar) || en(FecIni) || en(FecFin)) {
    SBBuscarClick();
  } else if (!ckfiltro->isChecked()) {
    if (modo_seleccion_)
      SBSeleccionaClick();
    else
      SBConsultarClick();
  }
}

void Tfbuscfactura::SBSalirClick() { cerrar(); }

void Tfbuscfactura::FormClose() {
  Timer1->stop();
  if (acceso_) CBusccomp->cerrar();
}
