/*
 * Runs the entry window for one redemption, from choosing the salesperson to printing the stored
 * result. The constructor builds the widgets, FormCreate fills the list and decides between a new
 * redemption and the one left with key 0, and mostrar copies the member redencion to the fields.
 * SBGrabarClick goes the other way: it checks the fields, copies them into redencion and passes it
 * to grabe_redencion together with incompleta. The two members redencion and incompleta are the
 * state that these methods share. Values are exchanged with other windows through fdmter.
 */
#include "customers/redimirptosv.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"

using namespace kv::ui;

// A salesperson's points redemption ("Redimir puntos vendedor"): number, date, salesperson, prize and points; F2 stores
// it (number and key taken while storing, the points movement with it) and prints it. A redemption left with key 0 is
// offered back first: Retry takes it up with its number, Abort deletes it.
Tfredimirptosv::Tfredimirptosv(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fredimirptosv");
  setWindowTitle("Redimir puntos vendedor");
  colocacion = kv::Colocacion::centrada(508, 211, 140, 125);
  CVendedores = new kv::ClientDataSet("CVendedores", this);
  CVendedores->set_conexion(&fdm->Ketrova);
  CVendedores->set_sql("SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES WHERE VEND_ESTADO = 'A' ORDER BY VEND_NOMBRE");
  // The widget pointers have no value until construir has run, so the key and button connections
  // have to follow it.
  construir(
      this,
      columna(
          {panel(
               Panel1, "Panel1",
               formulario(
                   {{"Número:", campo(DBEdit1, "DBEdit1", {.ancho = 90, .solo_lectura = true})},
                    {"Fecha:", fecha(DBFecha, "DBFecha")},
                    {"Vendedor:", fila({lista(DBLookupComboBox1, "DBLookupComboBox1", {.ancho = 260}),
                                        boton(SBVendedores, "SBVendedores", "...", {.junto_campo = true}), estirar()})},
                    {"Premio:", campo(DBEdit3, "DBEdit3", {.largo = 100})},
                    {"Puntos:", fila({campo(DBEdit4, "DBEdit4", {.ancho = 120, .monto = true}),
                                      boton(SBBuscar, "SBBuscar", "Buscar", {.junto_campo = true}), estirar()})}})),
           panel(Panel2, "Panel2",
                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBBuscar, [this] { abrir_hija("Tfbuscredencionv"); });
  kv::al_pulsar(SBVendedores, [this] { abrir_hija("Tfvendedores"); });
}

// Returns false when the leftover redemption was deleted instead of taken up; redencion is then
// unfilled. The list is loaded before mostrar, which looks the salesperson up in it.
bool Tfredimirptosv::FormCreate() {
  fdm->ConfigurarProviders(this);
  // The code left in fdmter is read and then cleared, so it does not preselect a salesperson at a
  // later opening. An empty or non-numeric text becomes 0, the value of the blank entry.
  const int codigo = fdmter->codigo_vendedor.trimmed().toInt();
  fdmter->codigo_vendedor.clear();
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  CVendedores->abrir();
  // The blank entry carries 0, which SBGrabarClick takes as no salesperson chosen.
  DBLookupComboBox1->addItem(QString(), 0);
  for (int i = 0; i < CVendedores->registros(); ++i)
    DBLookupComboBox1->addItem(CVendedores->valor(i, "VEND_NOMBRE").toString().trimmed(),
                               CVendedores->valor(i, "VEND_COD").toInt());
  if (std::optional<kv::puntos::Redencion> previa = kv::puntos::redencion_incompleta(fdm->Ketrova)) {
    const int r = kv::dialogos().elegir(this, kv::nombre_programa(),
                                        "Se encontró un documento de redención previo que no está correctamente "
                                        "registrado. Desea Eliminarlo o Recuperarlo?",
                                        {"Abortar", "Reintentar"});
    // Index 1 is "Reintentar"; a different answer goes to the delete, which removes the rows with
    // key 0.
    if (r != 1) {
      kv::ejecutar(fdm->Ketrova, "DELETE FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = 0");
      return false;
    }
    // redencion keeps the stored number, and incompleta makes the later store update that row
    // instead of inserting one.
    redencion = *previa;
    incompleta = true;
  } else {
    redencion.numero = kv::puntos::siguiente_numero(fdm->Ketrova);
    redencion.fecha = fdm->hoy();
    redencion.vendedor = codigo;
  }
  mostrar();
  return true;
}

void Tfredimirptosv::mostrar() {
  DBEdit1->setText(redencion.numero);
  DBFecha->setDate(redencion.fecha);
  // The list holds salespeople in state 'A'. A redemption of one no longer in it falls back to the
  // blank entry, and storing then asks for a salesperson.
  const int i = DBLookupComboBox1->findData(redencion.vendedor);
  DBLookupComboBox1->setCurrentIndex(i < 0 ? 0 : i);
  DBEdit3->setText(redencion.premio);
  // Zero points show as an empty field on a new redemption, but as a number on one taken up again,
  // so that its stored value is visible.
  DBEdit4->setText(redencion.puntos == kv::Decimal() && !incompleta ? QString() : redencion.puntos.toString(2));
}

// Each refused field gets a message and the focus, and returns before redencion is touched. F2 and
// the button both arrive here.
void Tfredimirptosv::SBGrabarClick() {
  const int vendedor = DBLookupComboBox1->currentData().toInt();
  if (vendedor == 0) {
    kv::mostrar("Debe indicar el vendedor.");
    DBLookupComboBox1->setFocus();
    return;
  }
  const kv::LecturaMonto leido = kv::lea_monto_campo(kv::ClaseMonto::Cantidad, "Puntos", DBEdit4->text());
  if (!leido.rechazo.isEmpty()) {
    kv::mostrar(leido.rechazo);
    DBEdit4->setFocus();
    return;
  }
  // A reading without a refusal and without a value counts as zero points.
  const std::optional<kv::Decimal> puntos = leido.valor.value_or(kv::Decimal());
  redencion.fecha = kv::ui::fecha_del_campo(DBFecha);
  redencion.vendedor = vendedor;
  redencion.premio = DBEdit3->text().trimmed();
  redencion.puntos = *puntos;
  try {
    // When the store throws, this assignment does not happen: redencion keeps the typed values and
    // incompleta its state, so pressing F2 again repeats the same kind of store.
    redencion = kv::puntos::grabe_redencion(fdm->Ketrova, redencion, incompleta);
  } catch (const std::exception& e) {
    // The window keeps the redemption, unsaved.
    fdm->ManejarError(nullptr, nullptr, e);
    return;
  }
  incompleta = false;
  // The number may differ from the one shown so far, for instance "000008" after "000007" went to
  // another desk.
  DBEdit1->setText(redencion.numero);
  // The new key is placed in fdmter before the print window is created. The modal call returns
  // once that window is closed, and this one closes after it, also when no print window could be
  // created.
  fdmter->id_redencion_vendedor = QString::number(redencion.id);
  if (QWidget* w = kv::crear_ventana("Tfimpredencionv", this)) kv::ejecutar_modal(w);
  cerrar();
}
