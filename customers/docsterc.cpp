#include "customers/docsterc.h"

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

Tfdocsterc::Tfdocsterc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocsterc");
  setWindowTitle("Documentos por tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(900, 600);

  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  CDocumentos->set_sql(
      "SELECT TERC_NIT, TEDO_ITEM, TEDO_NOMBRE, TEDO_ARCHIVO FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = ? "
      "ORDER BY TEDO_ITEM");
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos por tercero", "Documentos", this);
  DBGrid1->titulos = {{"TEDO_ITEM", "#"}, {"TEDO_NOMBRE", "Titulo"}};
  DBGrid1->ocultos = {"TERC_NIT", "TEDO_ARCHIVO"};
  DBNavigator1 = new kv::Navegador(CDocumentos, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  AcroPDF1 = new VisorPdf(this);

  construir(
      this,
      columna({
          etiqueta(LTercero, "LTercero", QString(), {.negrita = true}),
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

void Tfdocsterc::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  nit_ = fdmter->nit_tercero.trimmed();
  fdmter->nit_tercero.clear();
  LTercero->setText(nit_ + "  " + fdmter->nom_tercero(nit_));
  CDocumentos->set_parametros({nit_});
  CDocumentos->abrir();
  DBGrid1->setFocus();
}

void Tfdocsterc::FormActivate() {
  // A document stored in the entry window is listed on return.
  if (CDocumentos->activo()) CDocumentos->refrescar();
}

void Tfdocsterc::documento_actual() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) {
    AcroPDF1->limpiar();
    mostrado_ = QVariant();
    return;
  }
  const QVariant item = CDocumentos->valor("TEDO_ITEM");
  if (item == mostrado_) return;
  mostrado_ = item;
  const QByteArray pdf = CDocumentos->valor("TEDO_ARCHIVO").toByteArray();
  // A document stored without its file shows nothing.
  if (pdf.isEmpty())
    AcroPDF1->limpiar();
  else
    AcroPDF1->cargar_datos(pdf);
}

void Tfdocsterc::SBNuevoClick() {
  fdmter->nit_tercero = nit_;
  if (!abrir_hija("Tfnvodocterc")) fdmter->nit_tercero.clear();
}

void Tfdocsterc::SBBorrarClick() {
  if (!fdm->valide_acceso(kv::modulo_terceros(), 12)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  if (!CDocumentos->activo() || CDocumentos->vacio() || CDocumentos->es_nulo("TEDO_ITEM")) return;
  const int item = int(CDocumentos->entero("TEDO_ITEM"));
  if (!kv::dialogos().pregunta(
          this, kv::nombre_programa(),
          "Desea borrar definitivamente el documento " + CDocumentos->texto("TEDO_NOMBRE").trimmed() + "?"))
    return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = ? AND TEDO_ITEM = ?", {nit_, item});
  mostrado_ = QVariant();
  CDocumentos->refrescar();
}

void Tfdocsterc::FormClose() {
  AcroPDF1->limpiar();
  CDocumentos->cerrar();
}
