/*
 * Collects a title and a PDF for one asset and hands them to fdmcnt in a single call. FormCreate
 * takes the asset's code from fdmcnt->activo_elegido, SpeedButton1Click keeps the chosen file in
 * archivo_, and SBGrabarClick passes code, title and bytes on. Until then everything stays in
 * memory, so Esc leaves the database untouched.
 */
#include "accounting/nvodocact.h"

#include <QFile>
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
#include "ui/visorpdf.h"

using namespace kv::ui;

Tfnvodocact::Tfnvodocact(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvodocact");
  setWindowTitle("Registrar documento al activo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);
  // Created ahead of construir, which only places it in the layout.
  AcroPDF1 = new VisorPdf(this);

  construir(this,
            columna({
                formulario({{"Activo:", fila({campo(ECodigo, "ECodigo", {.ancho = 130, .solo_lectura = true}),
                                              campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1)})},
                            {"Título doc.:",
                             fila({campo(DBEdit1, "DBEdit1", {.largo = 255}).estirar(1),
                                   boton(SpeedButton1, "SpeedButton1", "...", {.ancho = 30, .junto_campo = true})},
                                  0)}}),
                control(AcroPDF1, "AcroPDF1").estirar(1),
                panel(Panel1, "Panel1",
                      fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                            boton(SBCancela, "SBCancela", "Esc:Cancela")})),
            }));

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancela, [this] { cerrar(); });
}

void Tfnvodocact::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The code is kept in codigo_ and the shared field is emptied, so the next window that reads it
  // does not find this asset.
  codigo_ = fdmcnt->activo_elegido.trimmed();
  fdmcnt->activo_elegido.clear();
  QString descripcion;
  fdmcnt->desc_activo(codigo_, descripcion);
  ECodigo->setText(codigo_);
  EDescripcion->setText(descripcion);
  DBEdit1->setFocus();
}

void Tfnvodocact::SpeedButton1Click() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Documento", {}, "Archivo Adobe PDF (*.pdf)");
  // A cancelled dialog leaves the file chosen before in place.
  if (ruta.isEmpty()) return;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    kv::mostrar("No se pudo leer el archivo " + ruta + ".");
    return;
  }
  const QByteArray datos = f.readAll();
  // The file must begin with the PDF signature; its name proves nothing. archivo_ changes only
  // after this check, so a refused file does not replace a good one.
  if (!datos.startsWith("%PDF-")) {
    kv::mostrar("El archivo " + ruta + " no es un documento PDF.");
    return;
  }
  archivo_ = datos;
  AcroPDF1->cargar_datos(datos);
  AcroPDF1->setFocus();
}

void Tfnvodocact::SBGrabarClick() {
  // A refusal was told and throws: the window stays open with the title and the file.
  item_ = fdmcnt->agregue_documento_activo(codigo_, DBEdit1->text(), archivo_);
  cerrar();
}

// Only the viewer is emptied; archivo_ and item_ can still be read through their accessors after
// the window closes.
void Tfnvodocact::FormClose() { AcroPDF1->limpiar(); }
