/*
 * Builds two windows over a table of PDF documents: a list with the selected document drawn beside
 * it, and an entry form for a new one. What differs between a third party and a salesperson sits
 * in a FichaDocumentos, whose strings are spliced into the SQL and whose functions pass the
 * party's key through fields of fdmter. Both windows take that key in FormCreate and bind the copy
 * in their statements. In the list, the dataset's signals lead to documento_actual, which decides
 * what the viewer draws.
 */
#include "customers/documentos_ficha.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

FichaDocumentos ficha_documentos_tercero() {
  return {.tabla = "TERCERO_DOCUMENTOS",
          .clave = "TERC_NIT",
          .prefijo = "TEDO",
          .entrada = "Tfnvodocterc",
          .tomar =
              [] {
                const QString nit = fdmter->nit_tercero.trimmed();
                // Emptied after the copy, so a window opened later without a hand-over finds no
                // NIT instead of this one.
                fdmter->nit_tercero.clear();
                return QVariant(nit);
              },
          .rotulo = [](const QVariant& nit) { return nit.toString() + "  " + fdmter->nom_tercero(nit.toString()); },
          .entregar = [](const QVariant& nit) { fdmter->nit_tercero = nit.toString(); },
          .olvidar = [] { fdmter->nit_tercero.clear(); }};
}

FichaDocumentos ficha_documentos_vendedor() {
  return {.tabla = "VENDEDOR_DOCUMENTOS",
          .clave = "VEND_COD",
          .prefijo = "VEDO",
          .entrada = "Tfnvodocvend",
          .tomar =
              [] {
                // Empty or non-numeric text becomes code 0, which is what toInt returns on
                // failure.
                const int codigo = fdmter->codigo_vendedor.trimmed().toInt();
                fdmter->codigo_vendedor.clear();
                return QVariant(codigo);
              },
          .rotulo =
              [](const QVariant& codigo) {
                return QString::number(codigo.toInt()) + "  " + fdmter->nombre_vendedor(codigo.toInt());
              },
          .entregar = [](const QVariant& codigo) { fdmter->codigo_vendedor = QString::number(codigo.toInt()); },
          .olvidar = [] { fdmter->codigo_vendedor.clear(); }};
}

// --- the list ------------------------------------------------------------------------------------------------

VentanaDocumentosFicha::VentanaDocumentosFicha(FichaDocumentos ficha, const QString& titulo, const QString& rotulo,
                                               QWidget* parent)
    : kv::Ventana(parent), ficha_(std::move(ficha)) {
  setWindowTitle(titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(900, 600);

  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  // Table and column names cannot be bound, so they are spliced in, while the key stays a
  // parameter. For a third party: SELECT TERC_NIT, TEDO_ITEM, TEDO_NOMBRE, TEDO_ARCHIVO FROM
  // TERCERO_DOCUMENTOS WHERE TERC_NIT = ? ORDER BY TEDO_ITEM.
  CDocumentos->set_sql(QString("SELECT %1, %2_ITEM, %2_NOMBRE, %2_ARCHIVO FROM %3 WHERE %1 = ? ORDER BY %2_ITEM")
                           .arg(ficha_.clave, ficha_.prefijo, ficha_.tabla));
  DBGrid1 = new kv::Grilla(CDocumentos, titulo, "Documentos", this);
  DBGrid1->titulos = {{campo("_ITEM"), "#"}, {campo("_NOMBRE"), "Titulo"}};
  // Hidden but still fetched: documento_actual reads the PDF bytes from the current row.
  DBGrid1->ocultos = {ficha_.clave, campo("_ARCHIVO")};
  DBNavigator1 = new kv::Navegador(CDocumentos, this);
  // Adding and deleting go through F5 and F3 instead, because SBBorrarClick checks access and asks
  // before it deletes.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  AcroPDF1 = new VisorPdf(this);

  construir(
      this,
      columna({
          etiqueta(Rotulo, rotulo, QString(), {.negrita = true}),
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
  // Moving to another row and reloading the rows can both change the current document, so both
  // signals lead to the same method; mostrado_ absorbs the repeats.
  connect(CDocumentos, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
  connect(CDocumentos, &kv::ClientDataSet::estructura_cambiada, this,
          [this] { kv::proteger([this] { documento_actual(); }); });
}

void VentanaDocumentosFicha::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // tomar empties the hand-over field, so it is called once and its result kept. The heading and
  // the query parameter below need it, and so do the later deletion and the hand-over to the entry
  // window.
  clave_ = ficha_.tomar();
  Rotulo->setText(ficha_.rotulo(clave_));
  CDocumentos->set_parametros({clave_});
  CDocumentos->abrir();
  DBGrid1->setFocus();
}

// The dataset is closed before FormCreate and after FormClose; an activation at such a time
// refreshes nothing.
void VentanaDocumentosFicha::FormActivate() {
  // A document stored in the entry window is listed on return.
  if (CDocumentos->activo()) CDocumentos->refrescar();
}

void VentanaDocumentosFicha::documento_actual() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) {
    AcroPDF1->limpiar();
    // Without this reset, a document that later appears under the same item number would be taken
    // for the one already drawn, and the viewer would stay blank.
    mostrado_ = QVariant();
    return;
  }
  const QVariant item = CDocumentos->valor(campo("_ITEM"));
  // Each return to the window refreshes the rows and may arrive here with the same item; leaving
  // now avoids loading the same PDF again.
  if (item == mostrado_) return;
  mostrado_ = item;
  const QByteArray pdf = CDocumentos->valor(campo("_ARCHIVO")).toByteArray();
  // A document stored without its file shows nothing.
  if (pdf.isEmpty())
    AcroPDF1->limpiar();
  else
    AcroPDF1->cargar_datos(pdf);
}

void VentanaDocumentosFicha::SBNuevoClick() {
  // FormCreate emptied the shared field, so it is filled again for the entry window, whose own
  // tomar empties it. If that window does not open, olvidar clears it so that no later window
  // inherits the key.
  ficha_.entregar(clave_);
  if (!abrir_hija(ficha_.entrada)) ficha_.olvidar();
}

void VentanaDocumentosFicha::SBBorrarClick() {
  // A refusal also closes the list, not just the deletion.
  if (!fdm->valide_acceso(kv::modulo_terceros(), 12)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  // A row without an item number could not be matched by the DELETE below.
  if (!CDocumentos->activo() || CDocumentos->vacio() || CDocumentos->es_nulo(campo("_ITEM"))) return;
  const int item = int(CDocumentos->entero(campo("_ITEM")));
  if (!kv::dialogos().pregunta(
          this, kv::nombre_programa(),
          "Desea borrar definitivamente el documento " + CDocumentos->texto(campo("_NOMBRE")).trimmed() + "?"))
    return;
  // Both columns are needed because items are numbered per party: item 1 can exist for many of
  // them. The row is deleted straight in the database, so the list shows it until the refresh.
  kv::ejecutar(fdm->Ketrova,
               QString("DELETE FROM %1 WHERE %2 = ? AND %3_ITEM = ?").arg(ficha_.tabla, ficha_.clave, ficha_.prefijo),
               {clave_, item});
  // Cleared before the refresh so that whichever row becomes current is drawn. Numbers can come
  // back: once the highest item, 3, is deleted, the next new document is 3 again.
  mostrado_ = QVariant();
  CDocumentos->refrescar();
}

void VentanaDocumentosFicha::FormClose() {
  AcroPDF1->limpiar();
  CDocumentos->cerrar();
}

// --- a new document --------------------------------------------------------------------------------------------

VentanaNuevoDocumentoFicha::VentanaNuevoDocumentoFicha(FichaDocumentos ficha, const QString& titulo,
                                                       const QString& rotulo, QWidget* parent)
    : kv::Ventana(parent), ficha_(std::move(ficha)) {
  setWindowTitle(titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(800, 600);
  // Created before construir because control() places an existing widget, while etiqueta, campo
  // and boton are given the member pointers.
  AcroPDF1 = new VisorPdf(this);
  construir(
      this,
      columna({
          etiqueta(Rotulo, rotulo, QString(), {.negrita = true}),
          fila({etiqueta("Título doc.:"), campo(ETitulo, "ETitulo", {.largo = 255}).estirar(1),
                boton(BArchivo, "BArchivo", "...", {.junto_campo = true})}),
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

void VentanaNuevoDocumentoFicha::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // Takes the key that SBNuevoClick of the list has just handed over.
  clave_ = ficha_.tomar();
  Rotulo->setText(ficha_.rotulo(clave_));
  ETitulo->setFocus();
}

void VentanaNuevoDocumentoFicha::BArchivoClick() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Abrir", QString(), "Archivo Adobe PDF (*.pdf)");
  if (ruta.isEmpty()) return;
  QFile f(ruta);
  QByteArray datos;
  // A file that cannot be opened leaves datos empty and goes through the same check as the others.
  if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
  if (!VisorPdf::es_pdf(datos)) {
    kv::mostrar("El archivo " + QFileInfo(ruta).fileName() + " no es un documento PDF.");
    return;
  }
  // Assigned only after the check, so a cancelled or refused choice keeps the earlier file. The
  // bytes held here are the ones drawn and stored; later changes to the file on disk do not
  // matter.
  archivo_ = datos;
  AcroPDF1->cargar_datos(archivo_);
}

// A blank title or a missing file is stored as NULL, and the 0 is a placeholder for the item. If
// the insert throws, cerrar is not reached and the input remains.
void VentanaNuevoDocumentoFicha::SBGrabarClick() {
  // The item is the party's highest + 1, taken by the table's trigger inside the insert.
  kv::ejecutar(fdm->Ketrova,
               QString("INSERT INTO %1 (%2, %3_ITEM, %3_NOMBRE, %3_ARCHIVO) VALUES (?, 0, ?, ?)")
                   .arg(ficha_.tabla, ficha_.clave, ficha_.prefijo),
               {clave_, ETitulo->text().trimmed().isEmpty() ? QVariant() : QVariant(ETitulo->text().trimmed()),
                archivo_.isEmpty() ? QVariant() : QVariant(archivo_)});
  cerrar();
}

void VentanaNuevoDocumentoFicha::FormClose() { AcroPDF1->limpiar(); }
