#include "accounting/edtactivo.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// "Consultar Activo": an existing asset shown and changed, with its current value in both books at the end of the
// user's accounting month, its split over cost centres ("F5:Centros") and the doors to its value revision ("F7:Mod.
// Valor") and its documents ("F8:Docum.").
Tfedtactivo::Tfedtactivo(QWidget* parent) : VentanaActivo(parent, true) {
  setObjectName("fedtactivo");
  setWindowTitle("Consultar Activo");
  colocacion = kv::Colocacion::centrada(425, 422, 140, 125);
  resize(425, 422);

  TActivocent = new kv::ClientDataSet("TActivocent", this);
  TActivocent->set_conexion(&fdm->Ketrova);
  TActivocent->set_sql(
      "SELECT ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC FROM ACTIVOS_CENTROS WHERE ACFJ_COD = ? "
      "ORDER BY ACCE_ITEM");
  TActivocent->set_tabla_actualizacion("ACTIVOS_CENTROS", {"ACFJ_COD", "ACCE_ITEM"});
  TActivocent->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ACFJ_COD", codigo_);
    ds.set_valor("ACCE_ITEM", ++contador_);
  };
  DBGrid1 = new kv::GrillaEdicion(TActivocent, this);
  DBGrid1->setObjectName("DBGridCentros");

  // The split panel takes the place of the tabs until it is stored or cancelled.
  GCentros = new QGroupBox("Centros por activo", this);
  GCentros->setObjectName("GCentros");
  construir_capa(GCentros, columna({control(DBGrid1->con_pie_y_navegador("PanelCentros")).estirar(1),
                                    fila({boton(SBGrabacent, "SBGrabacent", "F2:Grabar"), estirar(),
                                          boton(SBCancelacent, "SBCancelacent", "Esc:Cancela")})},
                                   2));
  GCentros->hide();
  auto* capa = qobject_cast<QBoxLayout*>(layout());
  capa->insertWidget(capa->indexOf(Panel1), GCentros, 1);
  auto* botones = qobject_cast<QBoxLayout*>(Panel1->layout());
  int i = 1;
  for (auto [destino, nombre, texto] :
       {std::tuple{&SBCentros, "SBCentros", "F5:Centros"}, std::tuple{&SBValor, "SBValor", "F7:Mod. Valor"},
        std::tuple{&SBDocumentos, "SBDocumentos", "F8:Docum."}}) {
    *destino = new QPushButton(texto, Panel1);
    (*destino)->setObjectName(nombre);
    (*destino)->setAutoDefault(false);
    botones->insertWidget(i++, *destino);
  }
  // F5, F7 and F8 are buttons only, and so are the split panel's own.
  kv::al_pulsar(SBCentros, [this] { SBCentrosClick(); });
  kv::al_pulsar(SBValor, [this] { SBValorClick(); });
  kv::al_pulsar(SBDocumentos, [this] { SBDocumentosClick(); });
  kv::al_pulsar(SBGrabacent, [this] { SBGrabacentClick(); });
  kv::al_pulsar(SBCancelacent, [this] { SBCancelacentClick(); });
}

void Tfedtactivo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The code stays with this window: what F7 and F8 hand on is handed again each time.
  codigo_ = fdmcnt->activo_elegido.trimmed();
  fdmcnt->activo_elegido.clear();
  if (!abrir_datos(codigo_)) {
    kv::mostrar("No se encontró el activo " + codigo_);
    for (QWidget* w : {static_cast<QWidget*>(SBCentros), static_cast<QWidget*>(SBValor),
                       static_cast<QWidget*>(SBDocumentos), static_cast<QWidget*>(SBGrabar)})
      w->setEnabled(false);
    return;
  }
  TActivos->editar();
  mostrar_fila();
  fdmcnt->cargue_periodo();
  const QString fin_mes = fdmcnt->compone_fecha(fdmcnt->ultimo_dia_mes().toInt());
  EValor->setText(fdmcnt->valor_activo(codigo_, fin_mes, false).toGrouped(2));
  EValorniif->setText(fdmcnt->valor_activo(codigo_, fin_mes, true).toGrouped(2));
  contador_ = kv::valor_unico(fdm->Ketrova,
                              "SELECT COALESCE(MAX(ACCE_ITEM), 0) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = ?", {codigo_})
                  .toInt();
  DBEdit2->setFocus();
}

void Tfedtactivo::SBCentrosClick() {
  if (TActivocent->activo()) TActivocent->cerrar();
  TActivocent->set_parametros({codigo_});
  TActivocent->abrir();
  DBGrid1->set_columnas({{"ACCE_ITEM", "#"}, {"ACCE_PROY", "Proy"}, {"ACCE_CENTRO", "Centro"}, {"ACCE_PORC", "Porc%"}});
  DBGrid1->setColumnWidth(0, 40);
  DBGrid1->sumar("ACCE_PORC");
  PageControl1->hide();
  GCentros->show();
  DBGrid1->setFocus();
}

void Tfedtactivo::SBGrabacentClick() {
  // A refusal was told and throws: the panel stays with the rows to correct.
  fdmcnt->grabe_centros_activo(codigo_, *TActivocent);
  GCentros->hide();
  PageControl1->show();
  SBCentros->setFocus();
}

void Tfedtactivo::SBCancelacentClick() {
  if (TActivocent->activo()) {
    if (TActivocent->editando()) TActivocent->cancelar();
    TActivocent->descartar_cambios();
  }
  GCentros->hide();
  PageControl1->show();
  SBCentros->setFocus();
}

void Tfedtactivo::SBValorClick() {
  fdmcnt->activo_elegido = codigo_;
  if (!abrir_hija("Tfvalactivo")) fdmcnt->activo_elegido.clear();
}

void Tfedtactivo::SBDocumentosClick() {
  fdmcnt->activo_elegido = codigo_;
  if (!abrir_hija("Tfdocsact")) fdmcnt->activo_elegido.clear();
}

void Tfedtactivo::FormClose() {
  if (TActivocent->activo()) {
    if (TActivocent->editando()) TActivocent->cancelar();
    TActivocent->descartar_cambios();
    TActivocent->cerrar();
  }
  VentanaActivo::FormClose();
}
