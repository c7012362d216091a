#include "customers/abonoscli.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

Tfabonoscli::Tfabonoscli(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fabonoscli");
  setWindowTitle("Abonos al documento");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(455, 240, 140, 125);
  resize(455, 240);

  CAbonos = new kv::ClientDataSet("CAbonos", this);
  CAbonos->set_conexion(&fdm->Ketrova);
  CAbonos->set_sql("select * from abonos_documento_cartera(?, ?) order by FECHA");
  DBGridEh1 = new kv::Grilla(CAbonos, "Abonos al documento", "Abonos", this);

  construir(this,
            columna({control(DBGridEh1, "DBGridEh1").estirar(1),
                     panel("Pie", fila({etiqueta("Totales"), estirar(), etiqueta("Abono:"),
                                        etiqueta(SumAbono, "SumAbono", {}, {.monto = true}), espacio(12),
                                        etiqueta("Retenciones:"), etiqueta(SumRetes, "SumRetes", {}, {.monto = true})},
                                       0)),
                     panel(Panel1, "Panel1",
                           fila({boton(SBConsultar, "SBConsultar", "F4: Consultar"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    2));
  DBGridEh1->titulos = {{"TIPODOC", "Tipo doc."}, {"PREFIJO", "Pref."}, {"NUMERO", "Número"},
                        {"FECHA", "Fecha"},       {"ABONO", "Abono"},   {"RETES", "Retenciones"}};
  DBGridEh1->ocultos = {"TIPOAB", "IDAB"};
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGridEh1->setSortingEnabled(true);

  // The key a button shows does what the button does; Esc closes.
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(CAbonos, &kv::ClientDataSet::estructura_cambiada, this, [this] { sumar(); });
  sumar();
}

void Tfabonoscli::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::instalar_duracion_busquedas();
  tipo_ = fdm->tipo_doc;
  id_ = fdm->id_doc;
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  CAbonos->set_parametros({tipo_.toInt(), id_.toInt()});
  CAbonos->abrir();
}

void Tfabonoscli::sumar() {
  bool activo = CAbonos->activo();
  SumAbono->setText((activo ? CAbonos->suma("ABONO") : kv::Decimal()).toGrouped(2));
  SumRetes->setText((activo ? CAbonos->suma("RETES") : kv::Decimal()).toGrouped(2));
}

void Tfabonoscli::SBConsultarClick() {
  if (!CAbonos->activo() || CAbonos->vacio()) return;
  const QString id = CAbonos->texto("IDAB");
  QString* campo = nullptr;
  QString clase;
  switch (CAbonos->entero("TIPOAB")) {
    case 43:
      campo = &fdmcar->id_aplicacion;
      clase = "TfaplicacionCaR";
      break;
    case 61:
      campo = &fdmcja->id_recibo;
      clase = "Tfconsrecicaja";
      break;
    case 62:
      campo = &fdmcja->id_egreso;
      clase = "Tfconsegresos";
      break;
    case 48:
      campo = &fdmfact->id_credito;
      clase = "Tfconscausacredito";
      break;
    default:
      return;
  }
  *campo = id;
  if (!abrir_hija(clase)) campo->clear();  // no window took the key
}

void Tfabonoscli::FormClose() { CAbonos->cerrar(); }
