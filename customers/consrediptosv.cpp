/*
 * Looks up one redemption by the id left in the shared field fdmter->id_redencion_vendedor, shows
 * it in five boxes and opens the print window for the same id. The constructor only builds widgets
 * and keys; FormCreate must succeed before printing, because it sets id and fills the boxes.
 */
#include "customers/consrediptosv.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"

using namespace kv::ui;

Tfconsrediptosv::Tfconsrediptosv(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsrediptosv");
  setWindowTitle("Consulta de Redención de puntos vendedor");
  colocacion = kv::Colocacion::centrada(508, 211, 140, 125);
  construir(this, columna({panel(Panel1, "Panel1",
                                 formulario({{"Número:", campo(DBEdit1, "DBEdit1", {.ancho = 90})},
                                             {"Fecha:", campo(DBEdit2, "DBEdit2", {.ancho = 90})},
                                             {"Vendedor:", campo(DBEdit5, "DBEdit5", {.largo = 60})},
                                             {"Premio:", campo(DBEdit3, "DBEdit3", {.largo = 100})},
                                             {"Puntos:", campo(DBEdit4, "DBEdit4", {.ancho = 120, .monto = true})}})),
                           panel(Panel2, "Panel2",
                                 fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

bool Tfconsrediptosv::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  // Empty or non-numeric text becomes 0, and the query then simply looks for id 0.
  id = fdmter->id_redencion_vendedor.toInt();
  // The LEFT JOIN keeps the redemption even if its salesperson is not in VENDEDORES; the name is
  // then null and its box stays blank.
  const std::vector<QVariantList> f =
      kv::filas(fdm->Ketrova,
                "SELECT R.PTVR_NUMERO, R.PTVR_FECHA, V.VEND_NOMBRE, R.PTVR_PREMIO, R.PTVR_PUNTOS FROM "
                "PUNTOS_VEND_REDENCION R LEFT JOIN VENDEDORES V ON V.VEND_COD = R.PTVR_VEND WHERE R.PTVR_ID = ?",
                {id});
  if (f.empty()) {
    kv::mostrar("No se encontró el documento de redención.");
    return false;
  }
  // The indexes follow the order of the SELECT, not the numbers of the boxes: column 2, the
  // salesperson, goes to DBEdit5 and column 3, the prize, to DBEdit3.
  DBEdit1->setText(f[0][0].toString().trimmed());
  DBEdit2->setText(kv::texto_valor(f[0][1]));
  DBEdit5->setText(f[0][2].toString().trimmed());
  DBEdit3->setText(f[0][3].toString().trimmed());
  DBEdit4->setText(kv::decimal_de(f[0][4]).toString(2));
  return true;
}

void Tfconsrediptosv::SBImprimirClick() {
  // The print window is created by name without receiving the id, so the shared field is set again
  // first. This window closes afterwards even when none could be created.
  fdmter->id_redencion_vendedor = QString::number(id);
  if (QWidget* w = kv::crear_ventana("Tfimpredencionv", this)) kv::ejecutar_modal(w);
  cerrar();
}
