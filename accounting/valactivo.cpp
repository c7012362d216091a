#include "accounting/valactivo.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/referencia_comprobante.h"
#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

// "#,###.00": thousands separated by commas, two decimals.
QString monto(kv::Decimal d) {
  QString t = d.toString(2);
  const bool negativo = t.startsWith('-');
  if (negativo) t.remove(0, 1);
  int punto = t.indexOf('.');
  for (int i = punto - 3; i > 0; i -= 3) t.insert(i, ',');
  if (t.startsWith("0.")) t.remove(0, 1);
  return (negativo ? "-" : "") + t;
}

}  // namespace

void Tfvalactivo::recuperable(kv::Decimal valor, kv::Decimal uso, kv::Decimal costo_uso, kv::Decimal venta,
                              kv::Decimal costo_venta, kv::Decimal& recup, kv::Decimal& difer) {
  const kv::Decimal en_uso = uso - costo_uso, razonable = venta - costo_venta;
  recup = razonable < en_uso ? en_uso : razonable;
  difer = recup - valor;
}

// "Nuevo valor activo": a revision of an asset's value. The book value at the first day of the accounting month is
// compared with the recoverable value, the larger of the value in use and the fair value (equal values give the fair
// value); the difference is an impairment (negative) or a surplus. Earlier revisions stay editable in the grid. F2
// stores them all with their vouchers (Tfdmcnt::grabe_valores_activo).
Tfvalactivo::Tfvalactivo(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fvalactivo");
  setWindowTitle("Nuevo valor activo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 135);
  TValactivo = new kv::ClientDataSet("TValactivo", this);
  TValactivo->set_conexion(&fdm->Ketrova);
  TValactivo->set_sql(
      "SELECT ACFJ_COD, ACFV_FECHA, ACFV_VALOR, ACFV_VRUSO, ACFJ_CSUSO, ACFV_PRVENTA, ACFV_CSVENTA, ACFV_VRRECUP, "
      "ACFV_DIFER, ACFV_CONC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ACFV_IDCOMP FROM ACTIVOS_FIJOS_VALOR "
      "WHERE ACFJ_COD = ? ORDER BY ACFV_FECHA");
  TValactivo->set_tabla_actualizacion("ACTIVOS_FIJOS_VALOR", {"ACFJ_COD", "ACFV_FECHA"});
  // An edited earlier row gets its recoverable value and difference again.
  TValactivo->antes_grabar = [](kv::ClientDataSet& ds) {
    kv::Decimal recup, difer;
    recuperable(ds.decimal("ACFV_VALOR"), ds.decimal("ACFV_VRUSO"), ds.decimal("ACFJ_CSUSO"),
                ds.decimal("ACFV_PRVENTA"), ds.decimal("ACFV_CSVENTA"), recup, difer);
    ds.set_valor("ACFV_VRRECUP", QVariant::fromValue(recup));
    ds.set_valor("ACFV_DIFER", QVariant::fromValue(difer));
  };
  // The book value, the recoverable value and the difference are computed, never typed.
  TValactivo->despues_abrir = [](kv::ClientDataSet& ds) {
    for (const char* c : {"ACFJ_COD", "ACFV_FECHA", "ACFV_VALOR", "ACFV_VRRECUP", "ACFV_DIFER"})
      ds.campo(c).solo_lectura = true;
  };
  DBGrid1 = new kv::GrillaEdicion(TValactivo, this);
  DBGrid1->set_columnas({{"ACFV_FECHA", "Fecha"},
                         {"ACFV_VALOR", "Valor"},
                         {"ACFV_VRUSO", "Vr. Uso"},
                         {"ACFJ_CSUSO", "Costo Uso"},
                         {"ACFV_PRVENTA", "Vr. Venta"},
                         {"ACFV_CSVENTA", "Costo Venta"},
                         {"ACFV_VRRECUP", "Vr. Recuperable"},
                         {"ACFV_DIFER", "Diferencia"}});
  Referencia = new kv::FechaReferencia({.tipo_renumera = true, .prefijo_renumera = true}, this);
  const kv::ui::Opciones m{.ancho = 120, .monto = true};
  const kv::ui::Opciones ml{.ancho = 120, .solo_lectura = true, .monto = true};
  construir(
      this,
      columna(
          {fila({etiqueta("Código:"), campo(ECodigo, "ECodigo", {.ancho = 130, .solo_lectura = true}),
                 etiqueta("Descripción:"), campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1)}),
           control(DBGrid1, "DBGrid1").estirar(1), control(Referencia, "Referencia"),
           formulario({{"Valor en libros:", campo(DBEdit1, "DBEdit1", ml)},
                       {"Valor en Uso  =  Valor uso producción:",
                        fila({campo(DBEdit2, "DBEdit2", m), etiqueta("- Costo uso:"), campo(DBEdit3, "DBEdit3", m),
                              etiqueta("= "), campo(EUso, "EUso", ml), estirar()})},
                       {"Valor Razonable  =  Precio de venta:",
                        fila({campo(DBEdit4, "DBEdit4", m), etiqueta("- Costo venta:"), campo(DBEdit5, "DBEdit5", m),
                              etiqueta("= "), campo(ERazon, "ERazon", ml), estirar()})},
                       {"Valor recuperable:", campo(DBEdit6, "DBEdit6", ml)},
                       {"Deterioro/Superavit:", campo(DBEdit7, "DBEdit7", ml)},
                       {"Concepto:", campo(DBEdit8, "DBEdit8", {.largo = 60})}}),
           panel(Panel1, "Panel1",
                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                       boton(SBCancela, "SBCancela", "Esc:Cancelar")}))}));
  // The fields show the grid's current row (the new one at first); what is typed goes into that row at once and
  // the computed amounts follow.
  const std::pair<QLineEdit*, const char*> enlazados[] = {{DBEdit2, "ACFV_VRUSO"},
                                                          {DBEdit3, "ACFJ_CSUSO"},
                                                          {DBEdit4, "ACFV_PRVENTA"},
                                                          {DBEdit5, "ACFV_CSVENTA"},
                                                          {DBEdit8, "ACFV_CONC"}};
  // Each amount through the one amount check, named by its caption: a text that is no amount is refused when the
  // field is left and by F2, and never reaches the row as a zero.
  montos_ = new kv::CamposMonto(this);
  const std::pair<QLineEdit*, const char*> montos[] = {{DBEdit2, "Valor uso producción"},
                                                       {DBEdit3, "Costo uso"},
                                                       {DBEdit4, "Precio de venta"},
                                                       {DBEdit5, "Costo venta"}};
  for (const auto& [e, nombre] : montos) {
    montos_->agregar(e, kv::ClaseMonto::Monto, nombre);
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      if (!e->isModified() || montos_->rechazando(e)) return;
      bool ok = true;
      montos_->lea(e, ok);
    });
  }
  for (const auto& [e, campo] : enlazados)
    connect(e, &QLineEdit::textEdited, this, [this, e, c = QString(campo)] { escribir(e, c); });
  connect(TValactivo, &kv::ClientDataSet::posicion_cambiada, this, [this] { mostrar(); });
  connect(TValactivo, &kv::ClientDataSet::fila_cambiada, this, [this] { mostrar(); });
  // The window adds its one new row itself: the grid adds none (Insert, Down on the last line).
  DBGrid1->navegador()->Insertar->hide();
  DBGrid1->installEventFilter(this);
  // A revision deleted from the grid (Ctrl+Del) takes its voucher when stored: that needs the voucher deletion
  // right, then the grid's question.
  DBGrid1->navegador()->confirmar_borrado = [this] {
    if (!TValactivo->valor("ACFV_IDCOMP").isNull() && !fdm->valide_acceso("CONTABILIDAD", 32)) {
      kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
      return false;
    }
    return kv::dialogos().pregunta(this, "Confirmar", "¿Borrar el registro?");
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancela, [this] { cerrar(); });
  resize(706, 432);
}

void Tfvalactivo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  codigo_ = fdmcnt->activo_elegido.trimmed();
  fdmcnt->activo_elegido.clear();
  TValactivo->set_parametros({codigo_});
  TValactivo->abrir();
  QString descripcion;
  fdmcnt->desc_activo(codigo_, descripcion);
  ECodigo->setText(codigo_);
  EDescripcion->setText(descripcion);
  // The book value of the month's first day, whatever day is typed.
  fdmcnt->cargue_periodo();
  valor_ = fdmcnt->valor_activo(codigo_, fdmcnt->compone_fecha(1), false);
  // The new row: the asset and the book value of the month's first day.
  TValactivo->agregar();
  TValactivo->set_valor("ACFJ_COD", codigo_);
  fecha_nueva_ = fdmcnt->compone_fecha(1);
  TValactivo->set_valor("ACFV_FECHA", fecha_nueva_);
  TValactivo->set_valor("ACFV_VALOR", QVariant::fromValue(valor_));
  mostrar();
}

bool Tfvalactivo::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGrid1 && e->type() == QEvent::KeyPress && QApplication::focusWidget() == DBGrid1) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ultima = TValactivo->vacio() || TValactivo->posicion() == TValactivo->registros() - 1;
    if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)))
      return true;
  }
  return kv::Ventana::eventFilter(o, e);
}

void Tfvalactivo::escribir(QLineEdit* e, const QString& campo) {
  if (!TValactivo->activo() || TValactivo->vacio()) return;
  if (!TValactivo->editando()) TValactivo->editar();
  if (campo == "ACFV_CONC") {
    TValactivo->set_valor(campo, e->text().trimmed());
    return;
  }
  // What is not an amount yet stays in the field, out of the row, until it is mended or refused.
  const kv::LecturaMonto l = kv::lea_monto_campo(kv::ClaseMonto::Monto, QString(), e->text());
  if (!l.rechazo.isEmpty()) return;
  TValactivo->set_valor(campo, l.valor ? QVariant::fromValue(*l.valor) : QVariant());
  kv::Decimal recup, difer;
  recuperable(TValactivo->decimal("ACFV_VALOR"), TValactivo->decimal("ACFV_VRUSO"), TValactivo->decimal("ACFJ_CSUSO"),
              TValactivo->decimal("ACFV_PRVENTA"), TValactivo->decimal("ACFV_CSVENTA"), recup, difer);
  TValactivo->set_valor("ACFV_VRRECUP", QVariant::fromValue(recup));
  TValactivo->set_valor("ACFV_DIFER", QVariant::fromValue(difer));
}

void Tfvalactivo::mostrar() {
  const bool hay = TValactivo->activo() && !TValactivo->vacio();
  auto ver = [&](QLineEdit* e, const char* campo) {
    // The field being typed keeps its text as typed.
    if (e->hasFocus() && e->isModified()) return;
    const QVariant v = hay ? TValactivo->valor(campo) : QVariant();
    const QString t = v.isNull()                      ? QString()
                      : QString(campo) == "ACFV_CONC" ? kv::texto_valor(TValactivo->valor(campo)).trimmed()
                                                      : monto(TValactivo->decimal(campo));
    if (e->text() != t) e->setText(t);
  };
  ver(DBEdit1, "ACFV_VALOR");
  ver(DBEdit2, "ACFV_VRUSO");
  ver(DBEdit3, "ACFJ_CSUSO");
  ver(DBEdit4, "ACFV_PRVENTA");
  ver(DBEdit5, "ACFV_CSVENTA");
  ver(DBEdit6, "ACFV_VRRECUP");
  ver(DBEdit7, "ACFV_DIFER");
  ver(DBEdit8, "ACFV_CONC");
  const auto d = [&](const char* a, const char* b) {
    return hay ? TValactivo->decimal(a) - TValactivo->decimal(b) : kv::Decimal();
  };
  EUso->setText(monto(d("ACFV_VRUSO", "ACFJ_CSUSO")));
  ERazon->setText(monto(d("ACFV_PRVENTA", "ACFV_CSVENTA")));
}

void Tfvalactivo::FormActivate() {
  Referencia->refrescar();
  Referencia->ETipo->setFocus();
}

void Tfvalactivo::SBGrabarClick() {
  // An amount refused stops the store before anything of it is stored or posted.
  if (!montos_->revise()) return;
  if (TValactivo->editando()) TValactivo->grabar();
  // The new row takes the typed day and the voucher reference; deleted from the grid, it is added again.
  const QString fecha = Referencia->fecha();
  if (TValactivo->localizar("ACFV_FECHA", fecha_nueva_) && TValactivo->insertada()) {
    TValactivo->editar();
  } else {
    TValactivo->agregar();
    TValactivo->set_valor("ACFJ_COD", codigo_);
    TValactivo->set_valor("ACFV_VALOR", QVariant::fromValue(valor_));
  }
  fecha_nueva_ = fecha;
  TValactivo->set_valor("ACFV_FECHA", fecha);
  TValactivo->set_valor("TICO_COD", Referencia->tipo());
  TValactivo->set_valor("PRCO_PREF", Referencia->prefijo());
  TValactivo->set_valor("ENCO_NUMERO", Referencia->numero());
  TValactivo->grabar();
  try {
    fdmcnt->grabe_valores_activo(*TValactivo);
  } catch (const kv::Abortar&) {
    return;  // told; the window keeps what was typed
  }
  cerrar();
}
