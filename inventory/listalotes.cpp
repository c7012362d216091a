#include "inventory/listalotes.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// "Lotes": the lots of one article in one warehouse with each lot's balance and expiry (LISTA_LOTES), for a look while
// counting stock. The opener writes the article into Tfdm.codigo_articulo_exist and the warehouse into
// Tfdm.bodega_lotes (both are left as they are) and goes on working; every activation reads the lots again. Enter or
// "F2:Selecciona" leaves the current lot in Tfdm.lote_elegido, Esc or "Esc:Salir" an empty one, the close box leaves it
// as it was.
Tflistalotes::Tflistalotes(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("flistalotes");
  setWindowTitle("Lotes");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(261, 185, 140, 125);
  resize(261, 185);
  CLotes = new kv::ClientDataSet("CLotes", this);
  CLotes->set_conexion(&fdm->Ketrova);
  CLotes->set_sql("SELECT LOTE, SALDO, VENCE FROM LISTA_LOTES(?, ?, 0)");
  DBGrid1 = new kv::Grilla(CLotes, "Lotes", "Lotes", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"LOTE", "Lote Nro"}, {"SALDO", "Saldo"}, {"VENCE", "Vence"}};
  construir(this, columna({fila({etiqueta("Artículo:"), campo(EArticulo, "EArticulo", {.solo_lectura = true})}),
                           control(DBGrid1, "DBGrid1").estirar(1),
                           panel(AdvPanel1, "AdvPanel1",
                                 fila({boton(SpeedButton2, "SpeedButton2", "F2:Selecciona"), estirar(),
                                       boton(SpeedButton1, "SpeedButton1", "Esc:Salir")}))},
                          4));
  EArticulo->setEnabled(false);
  // Enter picks the lot; F2 is the button's caption only.
  teclas->enter_como_tab = [](QWidget*) { return false; };
  teclas->agregar(Qt::Key_Return, [this] { SpeedButton2Click(); });
  teclas->agregar(Qt::Key_Enter, [this] { SpeedButton2Click(); });
  teclas->agregar(Qt::Key_Escape, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
}

void Tflistalotes::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(AdvPanel1);
  EArticulo->setText(fdm->codigo_articulo_exist);
  CLotes->cerrar();
  CLotes->set_parametros({fdm->codigo_articulo_exist, fdm->bodega_lotes});
  CLotes->abrir();
  DBGrid1->aplicar_columnas();
}

void Tflistalotes::FormActivate() {
  // Balances another window changed meanwhile show up.
  if (CLotes->activo()) CLotes->refrescar();
  DBGrid1->setFocus();
}

void Tflistalotes::SpeedButton2Click() {
  fdm->lote_elegido = CLotes->activo() && !CLotes->vacio() ? kv::texto_valor(CLotes->valor("LOTE")).trimmed() : "";
  cerrar();
}

void Tflistalotes::SpeedButton1Click() {
  fdm->lote_elegido.clear();
  cerrar();
}

void Tflistalotes::FormClose() { CLotes->cerrar(); }
