// Where a print run goes: PDF-only files, "No hay impresoras instaladas.", paper and orientation, the
// print-options dialog and the preview driven through the dialog seam, the print window's keys, and a
// real CUPS raw queue whose socket device the test listens on.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/setupform.h"
#include "printing/ventana_impresion.h"
#include "printing/vista_previa.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"

using namespace kv::impresion;
using kv::Decimal;
using kv::test::LectorPdf;

namespace {

// A CUPS server nobody runs: the workstation has no printer.
void sin_impresoras() { cupsSetServer("/nonexistent/ketrova-cups.sock"); }

bool hay_cups_de_prueba() { return !qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA"); }

FormatoImpresion formato_simple(const QString& texto = "HOLA") {
  FormatoImpresion f;
  f.formato.TIDO_COD = 61;
  f.formato.PREF_PRE = "R1";
  f.formato.FORM_NROITEMS = 2;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 40;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 10;
  LineaFormato l;
  l.FOLI_TIPO = "T";
  l.FOLI_POSX = 100;
  l.FOLI_POSY = 100;
  l.FOLI_CADENA = texto;
  f.lineas = {l};
  DatoFormato d;
  d.DAFO_DATO = "DESCRIPCION";
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = 100;
  d.DAFO_POSY = 300;
  d.DAFO_LONG = 20;
  d.DAFO_REPITE = "S";
  f.datos = {d};
  return f;
}

// Draws `paginas` pages: two detail lines a page.
std::function<void(Instantanea&)> dibujo(const FormatoImpresion& f, int paginas) {
  return [f, paginas](Instantanea& r) {
    DatosImpresion d;
    GrupoDetalle g;
    g.filas = paginas * 2;
    g.valor = [](const QString&, int fila) { return ValorItem::texto(QString("FILA%1").arg(fila + 1)); };
    d.detalle = {g};
    MotorFormato m(f, Variante(), std::move(d));
    m.imprimir(r);
  };
}

class Salida : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hay_cups_de_prueba()) sin_impresoras();
    e.conectar();
  }
  void TearDown() override { cupsSetServer(nullptr); }
  kv::test::Entorno e;
  QTemporaryDir dir;
};

// --- PDF-only and no printer -----------------------------------------------------------------------------

class VentanaPrueba : public VentanaImpresion {
 public:
  using VentanaImpresion::VentanaImpresion;
  void imprimir() override {
    const QString prefijo = prefijo_formato(formato_general, "R1");
    prefijos << prefijo;
    auto f = cargar_formato(fdm->Ketrova, 61, prefijo);
    if (!f) {
      kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, "Ketrova", kSinFormato);
      return;
    }
    Preparacion p;
    p.codigo_impresora = f->formato.FORM_IMPRE;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.titulo = "Recibo de caja No. R1000001";
    p.solo_pdf = solo_pdf;
    p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
    DatosImpresion d;
    d.encabezado = [](const QString& n) {
      return n == "NOMBRE COMPANIA" ? ValorItem::texto("EMPRESA DE PRUEBA") : ValorItem::nada();
    };
    resultados.push_back(imprimir_formato(*f, Variante(), std::move(d), p));
  }
  QStringList prefijos;
  std::vector<ResultadoImpresion> resultados;
};

TEST_F(Salida, SoloPdfSinImpresoraYMensajeAlImprimir) {
  sin_impresoras();
  VentanaPrueba v;
  v.formato_general = true;  // the demo's general receipt layout
  v.nombre_pdf = "Recibo de Caja No R1000001";
  const QString ruta = e.inst.ruta("Recibo de Caja No R1000001.PDF");
  e.inst.escribir_archivo("Recibo de Caja No R1000001.PDF", "viejo");

  // a print without PDF: the message, nothing written
  v.imprimir();
  ASSERT_EQ(v.resultados.back(), ResultadoImpresion::SinImpresora);
  EXPECT_TRUE(e.dialogos.vio("No hay impresoras instaladas."));

  // PDF only: the file is replaced
  v.solo_pdf = true;
  e.dialogos.limpiar_registro();
  v.imprimir();
  ASSERT_EQ(v.resultados.back(), ResultadoImpresion::Impreso);
  EXPECT_TRUE(e.dialogos.registro().empty());
  LectorPdf pdf(ruta);
  ASSERT_TRUE(pdf.valido());
  EXPECT_TRUE(pdf.buscar(0, "EMPRESA DE PRUEBA"));
  EXPECT_TRUE(pdf.buscar(0, "RECIBO DE CAJA"));
}

// After a PDF-only run the next print once went to the same file again.
TEST_F(Salida, TrasUnaCorridaSoloPdfLaSiguienteVuelveALaImpresora) {
  sin_impresoras();
  VentanaPrueba v;
  v.formato_general = true;
  v.nombre_pdf = "solo";
  v.solo_pdf = true;
  v.imprimir();
  ASSERT_EQ(v.resultados.back(), ResultadoImpresion::Impreso);
  ASSERT_TRUE(QFile::remove(e.inst.ruta("solo.PDF")));

  v.solo_pdf = false;
  v.imprimir();
  EXPECT_EQ(v.resultados.back(), ResultadoImpresion::SinImpresora);
  EXPECT_FALSE(QFile::exists(e.inst.ruta("solo.PDF")));
  EXPECT_EQ(v.RvSystem1.destino, Destino::Impresora);
  EXPECT_TRUE(v.RvSystem1.archivo_salida.isEmpty());
}

TEST_F(Salida, FormatoQueNoExisteNoImprime) {
  VentanaPrueba v;
  v.solo_pdf = true;
  v.nombre_pdf = "x";
  v.imprimir();  // prefix R1 has no layout
  EXPECT_TRUE(v.resultados.empty());
  EXPECT_TRUE(e.dialogos.vio(kSinFormato));
  EXPECT_FALSE(QFile::exists(e.inst.ruta("x.PDF")));
}

TEST_F(Salida, FilasImposiblesUnSoloAvisoEnLaBarra) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
               "FORM_FSIZE) VALUES (61, 'R1', 10, 'S', 40, 'Arial', 10)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
               "DAFO_LONG, DAFO_REPITE, DAFO_FSIZE, DAFO_ITEM) VALUES (61, 'R1', 'NOMBRE COMPANIA', 'S', 100, 100, 30, "
               "'N', -9, 1)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, "
               "FOLI_Y, FOLI_IMAGEN) VALUES (61, 'R1', 3, 'G', 10, 10, 50, 50, ?)",
               {QByteArray("no es imagen")});
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, "
               "FOLI_CADENA) VALUES (61, 'R1', 4, 'T', 100, 200, 'TEXTO QUE SI SALE')");
  VentanaPrueba v;
  v.solo_pdf = true;
  v.nombre_pdf = "imposible";
  v.imprimir();
  ASSERT_EQ(v.resultados.back(), ResultadoImpresion::Impreso);
  LectorPdf pdf(e.inst.ruta("imposible.PDF"));
  EXPECT_EQ(pdf.renglones(0), QStringList({"TEXTO QUE SI SALE"}));
  const QString barra = e.dm->barra()->texto();
  EXPECT_TRUE(barra.startsWith("Advertencia: ")) << barra.toStdString();
  EXPECT_TRUE(barra.contains("NOMBRE COMPANIA") && barra.contains("línea 3")) << barra.toStdString();
  EXPECT_TRUE(e.dialogos.registro().empty());
}

TEST_F(Salida, FormatoSinProgresoMuestraElMensaje) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA) "
               "VALUES (61, 'R1', 0, 'S', 40)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
               "DAFO_LONG, DAFO_REPITE, DAFO_ITEM) VALUES (61, 'R1', 'DESCRIPCION', 'S', 100, 100, 30, 'S', 1)");
  struct V : VentanaPrueba {
    void imprimir() override {
      auto f = cargar_formato(fdm->Ketrova, 61, "R1");
      Preparacion p;
      p.solo_pdf = true;
      p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), "sinprogreso");
      DatosImpresion d;
      GrupoDetalle g;
      g.filas = 3;
      g.valor = [](const QString&, int) { return ValorItem::texto("X"); };
      d.detalle = {g};
      resultados.push_back(imprimir_formato(*f, Variante(), std::move(d), p));
    }
  } v;
  v.imprimir();
  EXPECT_EQ(v.resultados.back(), ResultadoImpresion::Fallo);
  EXPECT_TRUE(e.dialogos.vio("no deja lugar para ninguna línea de detalle"));
}

// --- paper ---------------------------------------------------------------------------------------------

TEST_F(Salida, PapelPropioYHorizontal) {
  struct {
    bool horizontal;
    double ancho, alto;  // points
  } casos[] = {{false, 612, 396}, {true, 396, 612}};
  for (const auto& c : casos) {
    FormatoImpresion f = formato_simple();
    f.formato.FORM_PAPELAN = *Decimal::parse("8.5");
    f.formato.FORM_PAPELAL = *Decimal::parse("5.5");
    f.formato.FORM_HORIZ = c.horizontal ? "S" : "N";
    SistemaImpresion s;
    Preparacion p;
    p.solo_pdf = true;
    p.ruta_pdf = dir.filePath("papel.pdf");
    ASSERT_TRUE(preparar(s, f.formato, p));
    ASSERT_TRUE(s.ejecutar(dibujo(f, 1), nullptr));
    LectorPdf pdf(p.ruta_pdf);
    ASSERT_EQ(pdf.paginas(), 1);
    EXPECT_NEAR(pdf.tamano(0).width(), c.ancho, 0.5);
    EXPECT_NEAR(pdf.tamano(0).height(), c.alto, 0.5);
    // positions scale with the sheet: Y 300 on 5.5 inches is 300 x 0.0028 inches
    auto fila = pdf.buscar(0, "FILA1");
    ASSERT_TRUE(fila);
    const double ey = c.horizontal ? 0.0043 : 0.0028;
    EXPECT_NEAR(fila->bottom() - 2.12, 300 * ey * 72, 1.0);
  }
}

// --- print-options dialog ----------------------------------------------------------------------------------

// A print system that believes a printer is installed, for what the dialog offers.
void con_impresora(SistemaImpresion& s) {
  s.colas = {{"recibos", "Impresora de recibos", "socket://10.0.0.5:9100", true}};
}

// The file a file destination writes: the extension typed picks the format (a file named .pdf is a PDF whatever the
// list showed), a name without one takes the format's, an extension of no format keeps the name as typed.
TEST_F(Salida, DialogoArchivoSegunFormato) {
  struct Caso {
    QString nombre;
    int formato;  // picked in the list: 0 NDR, 2 PDF
    QString archivo;
    bool pdf;  // what the file holds; else the report snapshot
  } casos[] = {
      {"factura", 0, "factura.ndr", false}, {"factura", 2, "factura.pdf", true}, {"factura.v2", 2, "factura.v2", true},
      {"ea1.pdf", 0, "ea1.pdf", true},      {"ea1.PDF", 0, "ea1.PDF", true},     {"ea1.ndr", 2, "ea1.ndr", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.archivo.toStdString());
    SistemaImpresion s;
    con_impresora(s);
    s.titulo_opciones = "Opciones";
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = qobject_cast<TdtSetupForm*>(d);
      EXPECT_TRUE(f);
      EXPECT_EQ(d->windowTitle(), "Opciones");
      EXPECT_EQ(f->cboxFormat->itemText(0), "Rave Snapshot File (NDR)");
      EXPECT_EQ(f->cboxFormat->itemText(1), "Native Printer Output (PRN)");
      EXPECT_EQ(f->PrinterLabel->text(), "recibos en socket://10.0.0.5:9100");
      EXPECT_FALSE(f->editFileName->isEnabled());
      f->FileRB->click();
      EXPECT_TRUE(f->editFileName->isEnabled());
      EXPECT_FALSE(f->SetupBB->isEnabled());
      f->cboxFormat->setCurrentIndex(c.formato);
      f->editFileName->setFocus();
      QTest::keyClicks(f->editFileName, dir.filePath(c.nombre));
      f->bbtnOK->click();
      return d->result();
    });
    ASSERT_TRUE(s.ejecutar(dibujo(formato_simple(), 2), nullptr));
    const QString ruta = dir.filePath(c.archivo);
    ASSERT_TRUE(QFile::exists(ruta));
    if (!c.pdf) {
      Instantanea r;
      ASSERT_TRUE(Instantanea::cargar(ruta, r));
      EXPECT_EQ(r.paginas(), 2);
      EXPECT_TRUE(r.textos_pagina(1).contains("FILA3"));
    } else {
      LectorPdf pdf(ruta);
      EXPECT_EQ(pdf.paginas(), 2);
      EXPECT_TRUE(pdf.buscar(1, "FILA4"));
    }
    QFile::remove(ruta);
  }
}

// The format shown follows the name typed, and a format picked in the list afterwards sets the name's extension.
TEST_F(Salida, DialogoFormatoYExtensionConcuerdan) {
  SistemaImpresion s;
  con_impresora(s);
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    f->FileRB->click();
    f->cboxFormat->setCurrentIndex(0);
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, dir.filePath("ea1.pdf"));
    EXPECT_EQ(f->cboxFormat->currentText(), "Adobe Acrobat (PDF)");
    f->cboxFormat->setFocus();
    QTest::keyClick(f->cboxFormat, Qt::Key_Home);
    EXPECT_EQ(f->cboxFormat->currentIndex(), 0);
    EXPECT_EQ(f->editFileName->text(), dir.filePath("ea1.ndr"));
    f->bbtnOK->click();
    return d->result();
  });
  ASSERT_TRUE(s.ejecutar(dibujo(formato_simple(), 1), nullptr));
  Instantanea r;
  EXPECT_TRUE(Instantanea::cargar(dir.filePath("ea1.ndr"), r));
  EXPECT_FALSE(QFile::exists(dir.filePath("ea1.pdf")));
}

TEST_F(Salida, DialogoReglasDeSusControles) {
  SistemaImpresion s;
  con_impresora(s);
  s.copias = 2;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    EXPECT_TRUE(f->PrinterRB->isChecked());
    EXPECT_TRUE(f->CopiesED->isEnabled());
    EXPECT_EQ(f->CopiesED->text(), "2");
    // a blank file name cannot be confirmed
    f->FileRB->click();
    f->editFileName->setText("   ");
    EXPECT_FALSE(f->bbtnOK->isEnabled());
    f->editFileName->setText("x");
    EXPECT_TRUE(f->bbtnOK->isEnabled());
    // the preview disables the copies even when copies are allowed
    f->PreviewRB->click();
    EXPECT_FALSE(f->CopiesED->isEnabled());
    EXPECT_FALSE(f->editFileName->isEnabled());
    EXPECT_TRUE(f->bbtnOK->isEnabled());
    f->PrinterRB->click();
    EXPECT_TRUE(f->CopiesED->isEnabled());
    // only digits reach the copies field
    f->CopiesED->clear();
    QTest::keyClicks(f->CopiesED, "3a");
    EXPECT_EQ(f->CopiesED->text(), "3");
    f->CollateCK->setChecked(true);
    f->DuplexCK->setChecked(true);
    f->bbtnCancelar->click();
    return d->result();
  });
  bool dibujado = false;
  EXPECT_FALSE(s.ejecutar([&](Instantanea&) { dibujado = true; }, nullptr));
  EXPECT_FALSE(dibujado) << "Cancelar no imprime nada";
  EXPECT_EQ(s.copias, 2);

  // OK takes copies, collation and duplex
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    f->CopiesED->setText("3");
    f->CollateCK->setChecked(true);
    f->DuplexCK->setChecked(true);
    f->FileRB->click();
    f->editFileName->setText(dir.filePath("copias"));
    f->bbtnOK->click();
    return d->result();
  });
  EXPECT_TRUE(s.ejecutar(dibujo(formato_simple(), 1), nullptr));
  EXPECT_EQ(s.copias, 3);
  EXPECT_TRUE(s.intercalar);
  EXPECT_NE(s.duplex, QPrinter::DuplexNone);
}

// One print run of several jobs (a return, its second copy, its delivery orders): the file chosen in the first
// dialog holds for the rest, each job in a file of its own beside it; the preview chosen holds too; a PDF-only
// job neither follows nor changes the choice; the next run opens on the printer again.
TEST_F(Salida, CorridaDeVariosTrabajosConservaLaEleccion) {
  SistemaImpresion s;
  con_impresora(s);
  const QString orden = "Orden entrega Bodega 01 devolucion DV000011";
  const auto trabajo = [&](const QString& titulo, bool dialogo) {
    s.titulo_trabajo = titulo;
    s.permitir_opciones = dialogo;
    s.volver_a_impresora();
    return s.ejecutar(dibujo(formato_simple(), 1), nullptr);
  };
  const auto enter = [](QDialog* d) {
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
    return d->result();
  };
  {
    CorridaImpresion corrida;
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = static_cast<TdtSetupForm*>(d);
      EXPECT_TRUE(f->PrinterRB->isChecked());
      f->FileRB->click();
      f->cboxFormat->setCurrentIndex(2);
      f->editFileName->setFocus();
      QTest::keyClicks(f->editFileName, dir.filePath("devolucion"));
      return enter(d);
    });
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = static_cast<TdtSetupForm*>(d);
      EXPECT_TRUE(f->FileRB->isChecked());
      EXPECT_TRUE(f->editFileName->isEnabled());
      EXPECT_EQ(f->cboxFormat->currentText(), "Adobe Acrobat (PDF)");
      EXPECT_EQ(f->editFileName->text(), dir.filePath(orden + ".pdf"));
      return enter(d);
    });
    ASSERT_TRUE(trabajo("Devolucion en venta No. DV000011", true));
    ASSERT_TRUE(trabajo(orden, true));
    // A PDF-only job writes its own file and leaves the run's choice alone.
    s.salida_pdf(dir.filePath("correo.pdf"));
    ASSERT_TRUE(s.ejecutar(dibujo(formato_simple(), 1), nullptr));
    s.volver_a_impresora();
    // Without the dialog: the same title once more gets a number.
    ASSERT_TRUE(trabajo(orden, false));
    EXPECT_EQ(s.destino, Destino::Archivo);
    for (const QString& archivo :
         {QString("devolucion.pdf"), orden + ".pdf", QString("correo.pdf"), orden + " (2).pdf"})
      EXPECT_TRUE(LectorPdf(dir.filePath(archivo)).buscar(0, "HOLA")) << archivo.toStdString();
  }
  {
    CorridaImpresion corrida;
    int vistas = 0;
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = static_cast<TdtSetupForm*>(d);
      EXPECT_TRUE(f->PrinterRB->isChecked()) << "a new run starts from the default destination";
      EXPECT_TRUE(f->editFileName->text().isEmpty());
      f->PreviewRB->click();
      return enter(d);
    });
    for (int i = 0; i < 2; ++i)
      e.dialogos.al_ejecutar([&](QDialog* d) {
        vistas += qobject_cast<TFormMyPreview*>(d) != nullptr;
        return int(QDialog::Accepted);
      });
    ASSERT_TRUE(trabajo("Devolucion en venta No. DV000011", true));
    ASSERT_TRUE(trabajo("Devolucion en venta No. DV000011", false));
    EXPECT_EQ(vistas, 2) << "the second copy is previewed too";
  }
}

// The format chosen for a file is what the next print's options propose, also in a later run of the program (the
// installation keeps it): a user who keeps PDFs keeps choosing PDF with no extra step. Choosing the snapshot again
// restores the first proposal.
TEST_F(Salida, UnaImpresionNuevaProponeElUltimoFormatoElegido) {
  for (const auto& [formato, nombre] : {std::pair{2, "uno"}, std::pair{0, "dos"}}) {
    SistemaImpresion s;
    con_impresora(s);
    e.dialogos.al_ejecutar([&, formato = formato, nombre = nombre](QDialog* d) {
      auto* f = static_cast<TdtSetupForm*>(d);
      f->FileRB->click();
      f->cboxFormat->setCurrentIndex(formato);
      f->editFileName->setText(dir.filePath(nombre));
      f->bbtnOK->click();
      return d->result();
    });
    ASSERT_TRUE(s.ejecutar(dibujo(formato_simple(), 1), nullptr));
    SistemaImpresion siguiente;
    con_impresora(siguiente);
    e.dialogos.al_ejecutar([&, formato = formato](QDialog* d) {
      EXPECT_EQ(static_cast<TdtSetupForm*>(d)->cboxFormat->currentIndex(), formato);
      static_cast<TdtSetupForm*>(d)->bbtnCancelar->click();
      return d->result();
    });
    EXPECT_FALSE(siguiente.ejecutar(dibujo(formato_simple(), 1), nullptr));
  }
}

TEST_F(Salida, DialogoSinImpresoraSoloOfreceLaVista) {
  sin_impresoras();
  SistemaImpresion s;
  s.colas = colas_instaladas();
  ASSERT_FALSE(s.hay_impresora());
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = static_cast<TdtSetupForm*>(d);
    EXPECT_EQ(f->PrinterLabel->text(), "No hay impresoras instaladas!");
    EXPECT_FALSE(f->PrinterRB->isEnabled());
    EXPECT_FALSE(f->FileRB->isEnabled());
    EXPECT_TRUE(f->PreviewRB->isChecked());
    EXPECT_FALSE(f->CopiesED->isEnabled());
    EXPECT_FALSE(f->SetupBB->isEnabled());
    f->bbtnOK->click();
    return d->result();
  });
  e.dialogos.al_ejecutar([](QDialog* d) {
    EXPECT_TRUE(qobject_cast<TFormMyPreview*>(d));
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(s.ejecutar(dibujo(formato_simple(), 1), nullptr));
  EXPECT_EQ(s.destino, Destino::Vista);
}

// --- preview ---------------------------------------------------------------------------------------------

TEST_F(Salida, VistaPreliminarTeclasYBotones) {
  SistemaImpresion s;
  s.permitir_opciones = false;
  s.destino = Destino::Vista;
  s.titulo_vista = "Vista preliminar";
  // a report file to open from the preview
  Instantanea guardado;
  guardado.tamano = QSizeF(8.5, 11);
  dibujo(formato_simple("ARCHIVO"), 1)(guardado);
  const QString ndr = dir.filePath("cuadre.ndr");
  ASSERT_TRUE(guardado.guardar(ndr));
  e.dialogos.dar_archivo(ndr);

  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* v = qobject_cast<TFormMyPreview*>(d);
    EXPECT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Vista preliminar");
    QApplication::processEvents();
    QScrollBar* barra = v->ScrollBox1->verticalScrollBar();
    EXPECT_EQ(v->Label1->text(), "de 3");
    EXPECT_EQ(v->lblPageNo->text(), "1");
    // Up at the top of page 1 stays there
    QTest::keyClick(v, Qt::Key_Up);
    EXPECT_EQ(v->pagina(), 1);
    EXPECT_EQ(barra->value(), 0);
    // Page Down walks the page, then goes to the next page's top
    EXPECT_GT(barra->maximum(), 0) << "la página no cabe en la ventana";
    QTest::keyClick(v, Qt::Key_End);
    EXPECT_EQ(barra->value(), barra->maximum());
    QTest::keyClick(v, Qt::Key_PageDown);
    EXPECT_EQ(v->pagina(), 2);
    EXPECT_EQ(barra->value(), 0);
    // "e" last page; Page Down at its bottom keeps the view at the bottom
    QTest::keyClicks(v, "e");
    EXPECT_EQ(v->pagina(), 3);
    QTest::keyClick(v, Qt::Key_End);
    QTest::keyClick(v, Qt::Key_PageDown);
    EXPECT_EQ(v->pagina(), 3);
    EXPECT_EQ(barra->value(), barra->maximum());
    QTest::keyClicks(v, "n");
    EXPECT_EQ(v->pagina(), 3);
    QTest::keyClicks(v, "p");
    EXPECT_EQ(v->pagina(), 2);
    // Page Up at the top of a page after the first goes to the previous page's bottom
    QTest::keyClick(v, Qt::Key_Home);
    QTest::keyClick(v, Qt::Key_PageUp);
    EXPECT_EQ(v->pagina(), 1);
    EXPECT_EQ(barra->value(), barra->maximum());
    // other letters never reach the fields; digits do
    v->lblPageNo->setFocus();
    v->lblPageNo->clear();
    QTest::keyClicks(v->lblPageNo, "z2");
    EXPECT_EQ(v->lblPageNo->text(), "2");
    // zoom stops at 10 and at 100
    for (int i = 0; i < 12; ++i) v->btnDisminuir->click();
    EXPECT_EQ(v->zoom(), 10);
    EXPECT_EQ(v->DBNumberEditEh1->value(), 10);
    for (int i = 0; i < 12; ++i) v->btnAumentar->click();
    EXPECT_EQ(v->zoom(), 100);
    // opening a report file
    v->btnAbrir->click();
    EXPECT_EQ(v->windowTitle(), kv::nombre_programa() + " - [ cuadre.ndr ]");
    EXPECT_EQ(v->Label1->text(), "de 1");
    QTest::keyClicks(v, "x");
    EXPECT_FALSE(v->isVisible());
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(s.ejecutar(dibujo(formato_simple(), 3), nullptr));
}

// --- keys of a print window ----------------------------------------------------------------------------

TEST_F(Salida, TeclasDeLaVentana) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA) "
               "VALUES (61, 'R1', 10, 'S', 40)");
  VentanaPrueba v;
  v.solo_pdf = true;
  v.nombre_pdf = "teclas";
  auto* campo = new QLineEdit(&v);
  v.show();
  campo->setFocus();
  QApplication::processEvents();

  QTest::keyClick(campo, Qt::Key_F2);
  QTest::keyClick(campo, Qt::Key_Return);
  QTest::keyClick(campo, Qt::Key_F2, Qt::ShiftModifier);  // these keys act whatever modifier is held
  EXPECT_EQ(v.prefijos, QStringList({"R1", "R1", "R1"}));
  // F10 once: the general layout, and it stays for the next F2
  QTest::keyClick(campo, Qt::Key_F10);
  QTest::keyClick(campo, Qt::Key_F2);
  EXPECT_EQ(v.prefijos.mid(3), QStringList({"0000", "0000"}));
  EXPECT_TRUE(v.formato_general);

  v.teclas->regla = ModificadoresTeclas::SinAltSolo;
  QTest::keyClick(campo, Qt::Key_F2, Qt::AltModifier);
  EXPECT_EQ(v.prefijos.size(), 5);
  QTest::keyClick(campo, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(v.prefijos.size(), 6);
  v.teclas->regla = ModificadoresTeclas::Ninguno;
  QTest::keyClick(campo, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(v.prefijos.size(), 6);

  QTest::keyClick(campo, Qt::Key_Escape);
  EXPECT_FALSE(v.isVisible());
  for (auto r : v.resultados) EXPECT_EQ(r, ResultadoImpresion::Impreso);
}

// --- a real CUPS queue -------------------------------------------------------------------------------------

TEST_F(Salida, ColaCupsRecibeElDocumento) {
  if (!hay_cups_de_prueba()) GTEST_SKIP() << "Sin cola CUPS de pruebas (scripts/cups.sh)";
  const QString cola = qEnvironmentVariable("KETROVA_CUPS_COLA");
  // The run's queue takes its jobs and throws them away: the job is read back from a queue of the test's own, named
  // by its description as code 7 names the run's.
  kv::test::ColaCruda propia;
  ASSERT_TRUE(propia.creada);

  // code 7 names the printer by the queue's description; code 8 a printer that is not installed
  e.inst.escribir_archivo("impresoras.cfg",
                          "7,Impresora de pruebas\r\n8,No existe\r\n9," + propia.descripcion.toUtf8() + "\r\n");
  const auto colas = colas_instaladas();
  ASSERT_FALSE(colas.empty()) << cupsLastErrorString();
  struct {
    QString codigo;
    bool previsualizar;
    bool es_nombre;
    QString esperada;
  } casos[] = {{"7", false, false, cola},
               {"8", false, false, cola_predeterminada(colas)},
               {"7", true, false, ""},  // the options dialog decides
               {"Impresora de pruebas", false, true, cola},
               {"9", false, false, propia.nombre}};
  for (const auto& c : casos) {
    SistemaImpresion s;
    FormatoImpresion f = formato_simple();
    f.formato.FORM_IMPRE = c.codigo;
    Preparacion p;
    p.codigo_impresora = c.codigo;
    p.previsualizar = c.previsualizar;
    p.codigo_es_nombre = c.es_nombre;
    ASSERT_TRUE(preparar(s, f.formato, p)) << cupsLastErrorString();
    EXPECT_EQ(s.impresora, c.esperada) << c.codigo.toStdString();
  }

  SistemaImpresion s;
  FormatoImpresion f = formato_simple("DOCUMENTO ENVIADO POR CUPS");
  f.formato.FORM_IMPRE = "9";
  Preparacion p;
  p.codigo_impresora = "9";
  p.titulo = "Recibo de caja No. R1000009";
  ASSERT_TRUE(preparar(s, f.formato, p)) << cupsLastErrorString();
  ASSERT_TRUE(s.ejecutar(dibujo(f, 2), nullptr));

  // the socket backend delivers the job
  const auto recibido = propia.escucha.recibir(60000);
  ASSERT_TRUE(recibido) << "la cola no entregó el trabajo";
  ASSERT_TRUE(recibido->startsWith("%PDF"));
  LectorPdf pdf = LectorPdf::desde_datos(*recibido);
  ASSERT_TRUE(pdf.valido());
  EXPECT_EQ(pdf.paginas(), 2);
  EXPECT_TRUE(pdf.buscar(0, "DOCUMENTO ENVIADO POR CUPS"));
  EXPECT_TRUE(pdf.buscar(1, "FILA3"));
}

}  // namespace
