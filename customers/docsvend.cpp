#include "customers/docsvend.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "customers/ficha_tercero.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

Tfdocsvend::Tfdocsvend(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocsvend");
  setWindowTitle("Documentos por vendedor");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(900, 600);

  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  CDocumentos->set_sql(
      "SELECT VEND_COD, VEDO_ITEM, VEDO_NOMBRE, VEDO_ARCHIVO FROM VENDEDOR_DOCUMENTOS WHERE VEND_COD = ? "
      "ORDER BY VEDO_ITEM");
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos por vendedor", "Documentos", this);
  DBGrid1->titulos = {{"VEDO_ITEM", "#"}, {"VEDO_NOMBRE", "Titulo"}};
  DBGrid1->ocultos = {"VEND_COD", "VEDO_ARCHIVO"};
  DBNavigator1 = new kv::Navegador(CDocumentos, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  AcroPDF1 = new VisorPdf(this);

  construir(
      this,
      columna({
          etiqueta(LVendedor, "LVendedor", QString(), {.negrita = true}),
          fila({columna({control(DBGrid1, "DBGrid1").estirar(1), control(DBNavigator1, "DBNavigator1")}).estirar(1),
                control(AcroPDF1, "AcroPDF1").estirar(3)})
              .estirar(1),
          panel(Panel1, "Panel1",
                fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBBorrar, "SBBorrar", "F3:Borrar"), estirar(),
                      boton(SBSalir, "SBSalir", "Esc:Salir")})),
      }));

  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(CDocumentos, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
  connect(CDocumentos, &kv::ClientDataSet::estructura_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
}

void Tfdocsvend::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  vendedor_ = fdmter->codigo_vendedor.trimmed().toInt();
  fdmter->codigo_vendedor.clear();
  LVendedor->setText(QString::number(vendedor_) + "  " + fdmter->nombre_vendedor(vendedor_));
  CDocumentos->set_parametros({vendedor_});
  CDocumentos->abrir();
  DBGrid1->setFocus();
}

void Tfdocsvend::FormActivate() {
  // A document stored in the entry window is listed on return.
  if (CDocumentos->activo()) CDocumentos->refrescar();
}

void Tfdocsvend::documento_actual() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) {
    AcroPDF1->limpiar();
    mostrado_ = QVariant();
    return;
  }
  const QVariant item = CDocumentos->valor("VEDO_ITEM");
  if (item == mostrado_) return;
  mostrado_ = item;
  const QByteArray pdf = CDocumentos->valor("VEDO_ARCHIVO").toByteArray();
  // A document stored without its file shows nothing.
  if (pdf.isEmpty())
    AcroPDF1->limpiar();
  else
    AcroPDF1->cargar_datos(pdf);
}

void Tfdocsvend::SBNuevoClick() {
  fdmter->codigo_vendedor = QString::number(vendedor_);
  if (!abrir_hija("Tfnvodocvend")) fdmter->codigo_vendedor.clear();
}

void Tfdocsvend::SBBorrarClick() {
  if (!fdm->valide_acceso(kv::modulo_terceros(), 12)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  if (!CDocumentos->activo() || CDocumentos->vacio() || CDocumentos->es_nulo("VEDO_ITEM")) return;
  const int item = int(CDocumentos->entero("VEDO_ITEM"));
  if (!kv::dialogos().pregunta(
          this, kv::nombre_programa(),
          "Desea borrar definitivamente el documento " + CDocumentos->texto("VEDO_NOMBRE").trimmed() + "?"))
    return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM VENDEDOR_DOCUMENTOS WHERE VEND_COD = ? AND VEDO_ITEM = ?", {vendedor_, item});
  mostrado_ = QVariant();
  CDocumentos->refrescar();
}

void Tfdocsvend::FormClose() {
  AcroPDF1->limpiar();
  CDocumentos->cerrar();
}
