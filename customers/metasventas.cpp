#include "customers/metasventas.h"

#include "customers/catalogo_vendedor.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// A salesperson's sales targets of one month ("Metas Vendedores"): dated amounts with their commission percentage,
// amount and base, typed in place; F6 suggests the month's target from past sales (the month before, the quarter before
// or the same month a year before, grown by a percentage) with the commission of the salesperson's lowest bracket; F2
// stores; "F12:Reporte" opens the compliance report.
Tfmetasventas::Tfmetasventas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmetasventas");
  setWindowTitle("Metas Vendedores");
  colocacion = kv::Colocacion::centrada(394, 442, 140, 125);
  resize(560, 442);
  CMetas = new kv::ClientDataSet("CMetas", this);
  CMetas->set_conexion(&fdm->Ketrova);
  CMetas->set_sql(
      "SELECT * FROM VENDEDOR_META WHERE VEND_ID = ? AND VEME_FECHA BETWEEN ? AND ? ORDER BY VEME_FECHA, VEME_ID");
  CMetas->set_tabla_actualizacion("VENDEDOR_META", {"VEME_ID"});
  DBGrid1 = new kv::GrillaEdicion(CMetas, this);
  construir(
      this,
      columna(
          {panel(Panel1, "Panel1",
                 fila({etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", {.ancho = 220, .solo_lectura = true}),
                       campo(EAno, "EAno", {.ancho = 60, .largo = 4}), campo(EMes, "EMes", {.ancho = 100, .largo = 20}),
                       boton(SBAnterior, "SBAnterior", "<", {.junto_campo = true}),
                       boton(SBSiguiente, "SBSiguiente", ">", {.junto_campo = true}), estirar()})),
           panel(PSugerencia, "PSugerencia",
                 fila({etiqueta("Base:"), lista(CBBase, "CBBase", {.ancho = 210}), etiqueta("Crecimiento:"),
                       campo(ECrecimiento, "ECrecimiento", {.ancho = 70, .largo = 10}),
                       boton(SBSugerir, "SBSugerir", "F2:Grabar"), boton(SBOcultar, "SBOcultar", "Esc:Salir"),
                       estirar()})),
           control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
           panel(Panel2, "Panel2",
                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), boton(SBAsignar, "SBAsignar", "F6:Asig.Meta"),
                       boton(SBReporte, "SBReporte", "F12:Reporte"), estirar(),
                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  CBBase->addItem("Mes anterior", "M");
  CBBase->addItem("Promedio trimestre anterior", "T");
  CBBase->addItem("Año anterior", "A");
  PSugerencia->hide();

  CMetas->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("VEME_ID", 0);
    ds.set_valor("VEND_ID", vendedor_);
    ds.set_valor("VEME_META", 0);
  };
  // A target without date is dropped, without a message.
  CMetas->antes_grabar = [](kv::ClientDataSet& ds) {
    if (ds.es_nulo("VEME_FECHA")) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  // A new target takes its key inside the storing transaction.
  CMetas->antes_actualizar = [](kv::ClientDataSet& ds, kv::Transaction& t, int fila, kv::TipoActualizacion tipo) {
    if (tipo == kv::TipoActualizacion::Insertar && ds.valor_fila(fila, ds.indice_campo("VEME_ID")).toInt() == 0)
      ds.set_valor_fila(fila, "VEME_ID",
                        kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_VENDEDOR_META_ID FROM RDB$DATABASE"));
  };

  // F2 is the panel's "F2:Grabar" while the suggestion panel is up: what was chosen there is what the key stores.
  teclas->agregar(Qt::Key_F2, [this] {
    if (PSugerencia->isVisible())
      SBSugerirClick();
    else
      SBGrabarClick();
  });
  teclas->agregar(Qt::Key_F6, [this] { SBAsignarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBAsignar, [this] { SBAsignarClick(); });
  kv::al_pulsar(SBReporte, [this] { abrir_hija("Tfrngmetaventas"); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBSugerir, [this] { SBSugerirClick(); });
  kv::al_pulsar(SBOcultar, [this] { PSugerencia->hide(); });
  kv::al_pulsar(SBAnterior, [this] { mover_mes(-1); });
  kv::al_pulsar(SBSiguiente, [this] { mover_mes(1); });
}

bool Tfmetasventas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  if (!kv::vendedores::acceso_vendedores()) return false;
  vendedor_ = fdmter->codigo_vendedor.trimmed().toInt();
  const QDate hoy = fdm->hoy();
  ano_ = hoy.year();
  mes_ = hoy.month();
  EVendedor->setText(
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = ?", {vendedor_}))
          .trimmed());
  DBGrid1->set_columnas({{"VEME_FECHA", "Fecha"},
                         {"VEME_META", "Meta"},
                         {"VEME_COMIPOR", "Porc."},
                         {"VEME_COMIMONTO", "Monto"},
                         {"VEME_COMIBASE", "Base"}});
  cargar_periodo();
  for (const char* c : {"VEME_META", "VEME_COMIMONTO", "VEME_COMIBASE"}) DBGrid1->sumar(c);
  DBGrid1->setFocus();
  return true;
}

void Tfmetasventas::cargar_periodo() {
  EAno->setText(QString::number(ano_));
  EMes->setText(fdm->meses[mes_]);
  const QDate primero(ano_, mes_, 1);
  CMetas->cerrar();
  CMetas->set_parametros({vendedor_, primero, QDate(ano_, mes_, primero.daysInMonth())});
  CMetas->abrir();
}

void Tfmetasventas::mover_mes(int paso) {
  DBGrid1->terminar_edicion();
  if (CMetas->editando()) CMetas->cancelar();
  const QDate d = QDate(ano_, mes_, 1).addMonths(paso);
  ano_ = d.year();
  mes_ = d.month();
  cargar_periodo();
}

void Tfmetasventas::SBGrabarClick() {
  DBGrid1->terminar_edicion();
  // A target typed without its date refuses the store and stays as typed; a new line nothing was typed into goes.
  if (CMetas->editando() && CMetas->es_nulo("VEME_FECHA")) {
    bool escrita = !CMetas->insertada();
    for (const char* c : {"VEME_META", "VEME_COMIPOR", "VEME_COMIMONTO", "VEME_COMIBASE"})
      if (!kv::decimal_de(CMetas->valor(c)).esCero()) escrita = true;
    if (escrita) {
      kv::mostrar("La meta que está escribiendo no tiene \"Fecha\": escríbala antes de grabar. No se grabó nada.");
      DBGrid1->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (CMetas->editando()) {
    try {
      CMetas->grabar();
    } catch (const kv::Abortar&) {
      // a target without date was dropped
    }
  }
  // Refused, the window stays open with its targets, to be mended and stored again.
  if (!kv::aplique_juntos({CMetas})) return;
  cerrar();
}

void Tfmetasventas::SBAsignarClick() {
  CBBase->setCurrentIndex(0);
  ECrecimiento->setText("0");
  PSugerencia->show();
  CBBase->setFocus();
}

void Tfmetasventas::SBSugerirClick() {
  // The growth may be negative (a smaller target); empty is none.
  const kv::LecturaMonto leido = kv::lea_monto_campo(kv::ClaseMonto::Numero, "Crecimiento", ECrecimiento->text());
  if (!leido.rechazo.isEmpty()) {
    kv::mostrar(leido.rechazo);
    ECrecimiento->setFocus();
    return;
  }
  const std::optional<kv::Decimal> crecimiento = leido.valor.value_or(kv::Decimal());
  // The commission of the salesperson's lowest bracket; 0 without brackets.
  const kv::Decimal porcentaje = kv::decimal_de(kv::valor_unico(
      fdm->Ketrova, "SELECT FIRST 1 COMI_PORC FROM COMISIONES WHERE VEND_COD = ? ORDER BY COMI_INICIAL, COMI_ID",
      {vendedor_}));
  const QDate primero(ano_, mes_, 1);
  const std::vector<QVariantList> sugeridas =
      kv::filas(fdm->Ketrova, "SELECT FECHA, VENTAS FROM SUGIERE_METAS_VENTAS(?, ?, ?, ?, ?)",
                {vendedor_, primero, QDate(ano_, mes_, primero.daysInMonth()), CBBase->currentData().toString(),
                 QVariant::fromValue(*crecimiento)});
  DBGrid1->terminar_edicion();
  if (CMetas->editando()) {
    try {
      CMetas->grabar();
    } catch (const kv::Abortar&) {
    }
  }
  for (const QVariantList& f : sugeridas) {
    CMetas->agregar();
    CMetas->set_valor("VEME_FECHA", f[0]);
    CMetas->set_valor("VEME_META", f[1]);
    CMetas->set_valor("VEME_COMIPOR", QVariant::fromValue(porcentaje));
    CMetas->grabar();
  }
  PSugerencia->hide();
  DBGrid1->setFocus();
}

void Tfmetasventas::FormClose() {
  if (CMetas->editando()) CMetas->cancelar();
  CMetas->cerrar();
}
