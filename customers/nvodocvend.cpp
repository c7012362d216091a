#include "customers/nvodocvend.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

Tfnvodocvend::Tfnvodocvend(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvodocvend");
  setWindowTitle("Registrar documento del vendedor");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(800, 600);
  AcroPDF1 = new VisorPdf(this);
  construir(
      this,
      columna({
          etiqueta(LVendedor, "LVendedor", QString(), {.negrita = true}),
          fila({etiqueta("Título doc.:"), campo(ETitulo, "ETitulo", {.largo = 255}).estirar(1),
                boton(BArchivo, "BArchivo", "...", {.sin_foco = true})}),
          control(AcroPDF1, "AcroPDF1").estirar(1),
          panel(Panel1, "Panel1",
                fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(), boton(SBSalir, "SBSalir", "Esc:Cancela")})),
      }));
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(BArchivo, [this] { BArchivoClick(); });
}

void Tfnvodocvend::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  vendedor_ = fdmter->codigo_vendedor.trimmed().toInt();
  fdmter->codigo_vendedor.clear();
  LVendedor->setText(QString::number(vendedor_) + "  " + fdmter->nombre_vendedor(vendedor_));
  ETitulo->setFocus();
}

void Tfnvodocvend::BArchivoClick() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Abrir", QString(), "Archivo Adobe PDF (*.pdf)");
  if (ruta.isEmpty()) return;
  QFile f(ruta);
  QByteArray datos;
  if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
  VisorPdf prueba;
  if (!datos.startsWith("%PDF-") || !prueba.cargar_datos(datos)) {
    kv::mostrar("El archivo " + QFileInfo(ruta).fileName() + " no es un documento PDF.");
    return;
  }
  archivo_ = datos;
  AcroPDF1->cargar_datos(archivo_);
}

void Tfnvodocvend::SBGrabarClick() {
  // The item is the salesperson's highest + 1, taken by the table's trigger inside the insert.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO VENDEDOR_DOCUMENTOS (VEND_COD, VEDO_ITEM, VEDO_NOMBRE, VEDO_ARCHIVO) VALUES (?, 0, ?, ?)",
               {vendedor_, ETitulo->text().trimmed().isEmpty() ? QVariant() : QVariant(ETitulo->text().trimmed()),
                archivo_.isEmpty() ? QVariant() : QVariant(archivo_)});
  cerrar();
}

void Tfnvodocvend::FormClose() { AcroPDF1->limpiar(); }
