/*
 * Lists the PDF documents of one fixed asset and shows the current one in a viewer below the grid.
 * FormCreate takes the asset code from fdmcnt, keeps it in codigo_ and opens the query with it.
 * Moving in the list or re-reading it leads to documento_actual, which loads the file only when
 * the item differs from the one in mostrado_. Adding is left to another window, which gets the
 * code through the same shared field, while deletion happens here.
 */
#include "accounting/docsact.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

Tfdocsact::Tfdocsact(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocsact");
  setWindowTitle("Documentos por activo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);

  QDocsact = new kv::ClientDataSet("QDocsact", this);
  QDocsact->set_conexion(&fdm->Ketrova);
  // The single parameter is the asset code, set in FormCreate before the query opens. The item
  // numbers order the list, and each row brings its file along.
  QDocsact->set_sql(
      "SELECT ACFJ_COD, ACDO_ITEM, ACDO_NOMBRE, ACDO_ARCHIVO FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = ? "
      "ORDER BY ACDO_ITEM");
  DBGrid1 = new kv::Grilla(QDocsact, "Documentos por activo", "Documentos", this);
  DBGrid1->titulos = {{"ACDO_ITEM", "Item"}, {"ACDO_NOMBRE", "Documento"}};
  // Hidden from the grid only: documento_actual still reads the file from the dataset.
  DBGrid1->ocultos = {"ACFJ_COD", "ACDO_ARCHIVO"};
  DBNavigator1 = new kv::Navegador(QDocsact, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  AcroPDF1 = new VisorPdf(this);

  construir(this, columna({
                      fila({etiqueta("Activo:"), campo(ECodigo, "ECodigo", {.ancho = 130, .solo_lectura = true}),
                            campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1)}),
                      control(DBGrid1, "DBGrid1").estirar(1),
                      fila({control(DBNavigator1, "DBNavigator1"),
                            nuevo<QToolButton>(Refrescar, "Refrescar",
                                               [](QToolButton* b) {
                                                 b->setText("Refrescar");
                                                 // Without a focus policy the button leaves the
                                                 // keyboard in the grid when clicked, so the arrow
                                                 // keys go on moving through the documents.
                                                 b->setFocusPolicy(Qt::NoFocus);
                                               }),
                            estirar()}),
                      control(AcroPDF1, "AcroPDF1").estirar(3),
                      panel(Panel1, "Panel1",
                            fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBBorrar, "SBBorrar", "F3:Borrar"),
                                  estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
                  }));

  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(Refrescar, &QToolButton::clicked, this, [this] { kv::proteger([this] { QDocsact->refrescar(); }); });
  connect(QDocsact, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
  // Opening or re-reading can change the current document without a move by the user, so this
  // signal leads to the same check as a change of row.
  connect(QDocsact, &kv::ClientDataSet::estructura_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
}

void Tfdocsact::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  codigo_ = fdmcnt->activo_elegido.trimmed();
  // The shared field is emptied once copied; from here on codigo_ is the window's own record of
  // the asset.
  fdmcnt->activo_elegido.clear();
  QString descripcion;
  fdmcnt->desc_activo(codigo_, descripcion);
  ECodigo->setText(codigo_);
  EDescripcion->setText(descripcion);
  QDocsact->set_parametros({codigo_});
  QDocsact->abrir();
  DBGrid1->setFocus();
}

void Tfdocsact::FormActivate() {
  // A document stored in the entry window is listed as soon as the list is back.
  if (QDocsact->activo()) QDocsact->refrescar();
}

void Tfdocsact::documento_actual() {
  if (!QDocsact->activo() || QDocsact->vacio()) {
    // An invalid value means that no document counts as shown, so the next row with a file is
    // loaded whatever its number.
    mostrado_ = QVariant();
    return;
  }
  const QVariant item = QDocsact->valor("ACDO_ITEM");
  if (item == mostrado_) return;  // a refresh on the same document: it is already shown
  const QByteArray pdf = QDocsact->valor("ACDO_ARCHIVO").toByteArray();
  if (pdf.isEmpty()) return;  // a row without a file leaves the viewer as it was
  // Noted only once there is a file to load, so mostrado_ keeps naming the document in the viewer
  // even while the current row has none.
  mostrado_ = item;
  AcroPDF1->cargar_datos(pdf);
}

void Tfdocsact::SBNuevoClick() {
  // The entry window finds its asset here, so the code must be set before opening. If the window
  // does not open, the code is withdrawn, or a later opener could pick it up.
  fdmcnt->activo_elegido = codigo_;
  if (!abrir_eleccion("Tfnvodocact", [this] {
        if (QDocsact->activo()) QDocsact->refrescar();
      }))
    fdmcnt->activo_elegido.clear();
}

void Tfdocsact::SBBorrarClick() {
  if (!fdm->valide_acceso("CONTABILIDAD", 12)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    // A refusal also closes the whole window, even when the list is empty, because access is
    // checked before the rows.
    cerrar();
    return;
  }
  if (!QDocsact->activo() || QDocsact->vacio()) return;
  const int item = QDocsact->valor("ACDO_ITEM").toInt();
  if (!kv::dialogos().pregunta(
          this, windowTitle(),
          "Desea borrar definitivamente el documento " + QDocsact->texto("ACDO_NOMBRE").trimmed() + "?"))
    return;
  fdmcnt->borre_documento_activo(codigo_, item);
  // The viewer is emptied only if it holds the deleted item. With item 2 on view and the current
  // row 3 without a file, deleting 3 leaves 2 displayed. This precedes the refresh, which may move
  // to another row and load its file.
  if (mostrado_.toInt() == item) {
    AcroPDF1->limpiar();
    mostrado_ = QVariant();
  }
  QDocsact->refrescar();
}

void Tfdocsact::FormClose() {
  // The viewer lets go of its document before the rows it came from are closed.
  AcroPDF1->limpiar();
  QDocsact->cerrar();
}
