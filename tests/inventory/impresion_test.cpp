// The entry, issue, transfer, adjustment and merchandise order prints (Tfimprentrada, Tfimprsalida,
// Tfimprtrasferen, Tfimprajuste, Tfimprordeninv) on the demo's documents, opened through the window registry with
// their hand-over fields, driven by keys and printed to a raw queue of the test CUPS scheduler or to PDF, read back
// with poppler: the layout choice (F10), the pages of the detail and of the posting lines, the text and number
// routines, the copy counter, the void document, the printers, the titles, the orientation, the items of each kind,
// the issue's labels and its e-mail to the third party with its attachments, the order's destination, zeros, line
// number and branch items, and the demo's order printed on its layout as shipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "articles/registro.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/imprdesensamble.h"
#include "inventory/imprensamble.h"
#include "inventory/imprentrada.h"
#include "inventory/imprordeninv.h"
#include "inventory/imprsalida.h"
#include "inventory/registro.h"
#include "printing/setupform.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "ui/registro.h"
#include "ui/vista_documento.h"

using kv::test::ColaCruda;
using kv::test::LectorPdf;

namespace {

struct Item {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next row of the layout
  int largo = 60;
  QString liquida = "N";
  QVariant formato = QVariant();  // DAFO_FORMATO
  int inicio = 1;                 // DAFO_INI
};

class ImpresionInventario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_inventory();
    e.dm->modulo = "CAJA";
    configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    // The costs and the components print for a user who sees them in the views (the demo's CAJERO does not).
    derecho("INVENTARIO", 83, true);
    derecho("INVENTARIO", 53, true);
  }
  void derecho(const QString& modulo, int opcion, bool si) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  // The PDF the print window writes when the view's F2 opens it, as the user prints it from there.
  template <class Impresion>
  QString pdf_desde_vista(const char* vista_clase) {
    QPointer<kv::VistaDocumento> vista = qobject_cast<kv::VistaDocumento*>(kv::crear_ventana(vista_clase));
    EXPECT_TRUE(vista) << mensajes();
    if (!vista) return {};
    vista->show();
    QString pdf;
    e.dialogos.al_ejecutar([&pdf](QDialog* d) {
      auto* p = qobject_cast<Impresion*>(d);
      if (!p) p = d->findChild<Impresion*>();
      EXPECT_TRUE(p) << d->objectName().toStdString();
      if (p) pdf = p->generar_pdf();
      return int(QDialog::Accepted);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    delete vista.data();
    return pdf;
  }
  void TearDown() override { delete w.data(); }

  void formato(int tipo, const QString& prefijo, const std::vector<Item>& items, int nroitems = 20,
               const QString& paginas = "S", const QString& impresora = {}) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t),
                   {tipo, prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, "
                 "FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (?, ?, ?, ?, ?, 40, 'Arial', 9, 8.5, 11)",
                 {tipo, prefijo, impresora.isEmpty() ? QVariant() : QVariant(impresora), nroitems, paginas});
    int y = 60, n = 0;
    for (const Item& i : items) {
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
          "DAFO_LONG, DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) "
          "VALUES (?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, ?)",
          {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.inicio, i.repite, i.liquida, i.formato, ++n});
      y += 40;
    }
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  // The print window of an entry (11), an issue (12), a transfer (13), an adjustment (14) or a merchandise order
  // (18), as its view opens it.
  kv::impresion::VentanaDocumento* abrir(int tipo, int id) {
    delete w.data();
    QString& campo = tipo == 11   ? fdmInv->id_entrada
                     : tipo == 12 ? fdmInv->id_salida
                     : tipo == 13 ? fdmInv->id_traslado
                     : tipo == 14 ? fdmInv->id_ajuste
                     : tipo == 15 ? fdmInv->id_ensamble
                     : tipo == 16 ? fdmInv->id_desensamble
                                  : fdmInv->id_orden_mercancia;
    campo = QString::number(id);
    const char* clase = tipo == 11   ? "Tfimprentrada"
                        : tipo == 12 ? "Tfimprsalida"
                        : tipo == 13 ? "Tfimprtrasferen"
                        : tipo == 14 ? "Tfimprajuste"
                        : tipo == 15 ? "Tfimprensamble"
                        : tipo == 16 ? "Tfimprdesensamble"
                                     : "Tfimprordeninv";
    w = qobject_cast<kv::impresion::VentanaDocumento*>(kv::crear_ventana(clase, nullptr));
    EXPECT_TRUE(campo.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  // F2 (or another key) on a print to the raw queue: the job as it reached the printer.
  std::optional<LectorPdf> imprimir(ColaCruda& cola, Qt::Key tecla = Qt::Key_F2) {
    w->RvSystem1.impresora = cola.nombre;
    QTest::keyClick(w, tecla);
    return cola.siguiente();
  }
  int copias(int tipo, int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE "
                           "TIDO_COD = ? AND CPDO_IDDOC = ?",
                           {tipo, id})
        .toInt();
  }
  // Entry `id` of `lineas` lines of article 1001, one unit each at 100.
  void entrada_de(int id, int lineas, const QString& concepto = "PRUEBA") {
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO ENTRADAS (ENTR_ID, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, BODE_COD, ENTR_CONC) "
                 "VALUES (?, 'EN', ?, CURRENT_DATE, '01', ?)",
                 {id, QString("%1").arg(id, 6, 10, QChar('0')), concepto});
    for (int i = 1; i <= lineas; ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO ENTRADAS_DETALLE (ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_UNIDAD, ENDE_CANT, "
                   "ENDE_COSTO, ENDE_TOTAL) VALUES (?, ?, '1001', '01', 'UND', 1, 100, 100)",
                   {id, i});
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<kv::impresion::VentanaDocumento> w;
};

// F2 prints on the layout of the entry's prefix and closes; F10 on the general layout "0000" even though the prefix
// has its own.
TEST_F(ImpresionInventario, F10ImprimeEnElFormatoGeneral) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  formato(11, "EN", {{"CONCEPTO"}});
  formato(11, "0000", {{"NUMERO COMPLETO BARRAS"}});
  for (const auto& [tecla, esperado] :
       {std::pair{Qt::Key_F2, "MERCANCIA EN CONSIGNACION"}, {Qt::Key_F10, "*EN000001*"}}) {
    SCOPED_TRACE(esperado);
    ASSERT_TRUE(abrir(11, 2));
    const auto p = imprimir(cola, tecla);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), QStringList({esperado}));
    EXPECT_FALSE(w && w->isVisible()) << "the print closes its window";
  }
}

// 25 lines at 10 a page: three pages with the header on each and the closing total only on the last; without
// further pages the first 10 lines and nothing else.
TEST_F(ImpresionInventario, PaginasDelDetalle) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  entrada_de(500, 25);
  for (const QString paginas : {"S", "N"}) {
    SCOPED_TRACE(paginas.toStdString());
    formato(
        11, "EN",
        {{"PREFIJO", "N", 100, 60, 4}, {"ITEM ", "S", 100, 200, 3}, {"TOTAL DOCUMENTO", "N", 1400, 1800, 0, "S", "0"}},
        10, paginas);
    ASSERT_TRUE(abrir(11, 500));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    ASSERT_EQ(p->paginas(), paginas == "S" ? 3 : 1);
    for (int i = 0; i < p->paginas(); ++i) {
      const QStringList r = p->renglones(i);
      EXPECT_EQ(r.first(), "EN") << i;
      const bool ultima = i == p->paginas() - 1;
      EXPECT_EQ(r.last() == "2,500", ultima) << r.join(" / ").toStdString();
    }
    EXPECT_EQ(p->renglones(0).mid(1, 10), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    if (paginas == "S") {
      EXPECT_EQ(p->renglones(2).mid(1, 5), QStringList({"21", "22", "23", "24", "25"}));
    }
  }
}

// The entry's line number goes by "ITEM " with its trailing blank; "ITEM" prints nothing.
TEST_F(ImpresionInventario, ItemConBlanco) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  for (const auto& [dato, esperado] : {std::pair{"ITEM ", "1 2 3"}, {"ITEM", ""}}) {
    SCOPED_TRACE(dato);
    formato(11, "EN", {{dato, "S", 100, 200, 3}});
    ASSERT_TRUE(abrir(11, 2));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0).join(" "), esperado);
  }
}

// Twelve posting lines in the local book on a layout of 10 lines a page: 9 on the first page (the counter starts at
// 1), 3 on the next.
TEST_F(ImpresionInventario, DocePartidasNueveYTres) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const int consec = kv::valor_unico(e.dm->Ketrova,
                                     "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE "
                                     "ENCO_TIPOREF = 12 AND ENCO_IDREF = 12")
                         .toInt();
  for (int i = 3; i <= 12; ++i)
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {consec, i, i % 2 ? "613505" : "143505", i % 2 ? 1 : 0, i % 2 ? 0 : 1});
  formato(12, "SA", {{"PREFIJO", "N", 100, 60, 4}, {"CUENTA CONTABLE", "S", 100, 300, 12}}, 10);
  ASSERT_TRUE(abrir(12, 12));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  ASSERT_EQ(p->paginas(), 2);
  EXPECT_EQ(p->renglones(0).size(), 1 + 9) << "the header and nine posting lines";
  EXPECT_EQ(p->renglones(1).size(), 1 + 3);
}

// The text routine cuts DAFO_LONG characters from DAFO_INI and prints nothing without a length; the number routine
// takes DAFO_FORMATO as decimals, two when it is empty.
TEST_F(ImpresionInventario, TextosYNumeros) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  entrada_de(501, 1, "ABCDEFG");
  kv::ejecutar(e.dm->Ketrova, "UPDATE ENTRADAS_DETALLE SET ENDE_TOTAL = 1234.56 WHERE ENTR_ID = 501");
  struct Caso {
    Item item;
    QString esperado;
  } casos[] = {
      {{"CONCEPTO", "N", 100, 60, 4, "N", {}, 3}, "CDEF"},
      {{"CONCEPTO", "N", 100, 60, 0}, ""},
      {{"TOTAL DOCUMENTO", "N", 1400, 60, 0, "N", "0"}, "1,235"},
      {{"TOTAL DOCUMENTO", "N", 1400, 60, 0, "N", ""}, "1,234.56"},
      {{"TOTAL DOCUMENTO", "N", 1400, 60, 0, "N", {}}, "1,234.56"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado.toStdString());
    formato(11, "EN", {c.item});
    ASSERT_TRUE(abrir(11, 501));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0).join(" "), c.esperado);
  }
}

// The copy counter (INVENTARIO) rises after a run that printed or was previewed, not after a cancelled options
// dialog nor without a layout; "NOMBRE COPIA" prints the copy being made. A cancelled document prints "ANULADO"
// when the installation has no void picture.
TEST_F(ImpresionInventario, CopiasYAnulado) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("INVENTARIO", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(11, "EN", {{"NOMBRE COPIA", "N", 100, 60, 12}});
  ASSERT_TRUE(abrir(11, 2));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_EQ(p->renglones(0), QStringList({"ORIGINAL"}));
  EXPECT_EQ(copias(11, 2), 1);

  configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  ASSERT_TRUE(abrir(11, 2));
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(copias(11, 2), 1) << "a cancelled dialog counts no copy";
  EXPECT_FALSE(w && w->isVisible());

  e.dialogos.al_ejecutar([](QDialog* d) {
    static_cast<TdtSetupForm*>(d)->PreviewRB->click();
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(abrir(11, 2));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(copias(11, 2), 2) << "a preview counts";
  configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");

  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 11 AND PREF_PRE = 'EN'");
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(11, 2));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(copias(11, 2), 2);

  formato(11, "EN", {{"PREFIJO", "N", 100, 300, 4}});
  ASSERT_TRUE(abrir(11, 3));
  const auto anulada = imprimir(cola);
  ASSERT_TRUE(anulada) << mensajes();
  EXPECT_TRUE(anulada->renglones(0).contains("ANULADO")) << anulada->renglones(0).join(" / ").toStdString();
}

// The entry's layout names a printer code of "impresoras.cfg"; the issue's the printer itself. The job's and the
// drawn report's titles: the issue's becomes "Salida  No. " once drawn.
TEST_F(ImpresionInventario, ImpresorasYTitulos) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", ("7," + cola.nombre + "\r\n").toUtf8());
  formato(11, "EN", {{"PREFIJO", "N", 100, 60, 4}}, 20, "S", "7");
  formato(12, "SA", {{"PREFIJO", "N", 100, 60, 4}}, 20, "S", cola.nombre);
  for (int tipo : {11, 12}) {
    SCOPED_TRACE(tipo);
    ASSERT_TRUE(abrir(tipo, tipo == 11 ? 2 : 11));
    QTest::keyClick(w, Qt::Key_F2);
    const auto p = cola.siguiente();
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), QStringList({tipo == 11 ? "EN" : "SA"}));
  }
  ASSERT_TRUE(abrir(12, 11));
  const QString pdf = w->generar_pdf();
  ASSERT_EQ(pdf, QDir(e.inst.directorio()).filePath("inventario/SalSA000001.PDF"));
  EXPECT_EQ(LectorPdf(pdf).titulo(), "Salida  No. SA000001");
  ASSERT_TRUE(abrir(11, 2));
  EXPECT_EQ(LectorPdf(w->generar_pdf()).titulo(), "Entrada de mercancía No. EN000001");
}

// A layout whose page has no room for a detail line ends with the engine's message, and nothing is counted.
TEST_F(ImpresionInventario, FormatoSinLugarParaLineas) {
  configurar("INVENTARIO", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(11, "EN", {{"ARTICULO", "S", 100, 300, 10}}, 0, "S");
  ASSERT_TRUE(abrir(11, 2));
  EXPECT_TRUE(w->generar_pdf().isEmpty());
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].contains("no deja lugar para ninguna línea de detalle")) << mensajes();
  EXPECT_EQ(copias(11, 2), 0);
}

// With the labels setting on, every print of an issue with a marked article writes its labels PDF (the cola and the
// yoghurt are marked), and a print of an issue without one leaves none, an earlier file included.
TEST_F(ImpresionInventario, RotulosDeLaSalida) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("INVENTARIO", "SALIDAS", "IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR", "SI");
  formato(12, "SA", {{"PREFIJO", "N", 100, 60, 4}});
  const QString rotulos = QDir(e.inst.directorio()).filePath("inventario/artsaSA000001.PDF");
  ASSERT_TRUE(abrir(12, 11));
  ASSERT_TRUE(imprimir(cola)) << mensajes();
  ASSERT_TRUE(QFile::exists(rotulos)) << mensajes();
  LectorPdf r(rotulos);
  ASSERT_TRUE(r.valido());
  EXPECT_EQ(r.contar(0, "2001"), 1);
  EXPECT_EQ(r.contar(0, "3001"), 1);
  EXPECT_EQ(r.contar(0, "1003"), 0);
  EXPECT_TRUE(fdmInv->id_salida.isEmpty());

  // Without marked lines: no labels, and an earlier file of the issue does not stay.
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_IMPLABF = 'N'");
  ASSERT_TRUE(abrir(12, 11));
  ASSERT_TRUE(imprimir(cola)) << mensajes();
  EXPECT_FALSE(QFile::exists(rotulos));
}

// TR 000001 on a landscape layout: "TOTAL IVA" prints the total with taxes, as "TOTAL MAS CONSUMO" does; a line's
// cost with taxes adds its consumption tax and VAT over its quantity (a line of no quantity: its cost), its
// "CONSUMO ITEM" the line's consumption tax, which "CONSUMO DOCUMENTO" sums; the
// destination's stand and lot expiry (none for a lot stored with the year 9999); no posting lines, the transfer
// posted or not; the report titled "Transferencia  No. " once drawn.
TEST_F(ImpresionInventario, Transferencia) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  auto sql = [this](const QString& t) { kv::ejecutar(e.dm->Ketrova, t); };
  sql("UPDATE TRASFERENCIAS_DETALLE SET TRAS_LOTEDES = 'LD-2' WHERE TRAN_ID = 1");
  sql("INSERT INTO TRASFERENCIAS_DETALLE (TRAN_ID, TRAS_ITEM, ARTI_COD, TRAS_CANT, TRAS_UNIDAD, TRAS_COSTO, "
      "TRAS_CONSUMO, TRAS_IVAMONTO, TRAS_TOTAL, TRAS_LOTEDES) VALUES (1, 2, '2003', 0, 'UND', 1000, 50, 190, 0, "
      "'LD-1')");
  sql("INSERT INTO TRASFERENCIAS_DETALLE (TRAN_ID, TRAS_ITEM, ARTI_COD, TRAS_CANT, TRAS_UNIDAD, TRAS_COSTO, "
      "TRAS_CONSUMO, TRAS_IVAMONTO, TRAS_TOTAL) VALUES (1, 3, '2001', 4, 'UND', 500, 80, 380, 2000)");
  sql("INSERT INTO LOTES (ARTI_COD, BODE_COD, LOTE_NRO, LOTE_VENCE) VALUES ('4001', '02', 'LD-2', DATE '2030-01-15')");
  sql("INSERT INTO LOTES (ARTI_COD, BODE_COD, LOTE_NRO, LOTE_VENCE) VALUES ('2003', '02', 'LD-1', DATE '9999-12-31')");
  sql("INSERT INTO STANDS (ARTI_COD, STAND_BODEGA, STAND_COD) VALUES ('4001', '02', 'N-07')");
  const int interfaz =
      kv::valor_unico(e.dm->Ketrova, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 13").toInt();
  const int idcnt =
      kv::valor_unico(e.dm->Ketrova, "SELECT IDCNT FROM CONTABIL_TRASLAMERCANCIA(1, ?)", {interfaz}).toInt();
  kv::ejecutar(e.dm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  formato(13, "TR",
          {{"BOD DESTINO", "N", 100, 60, 30},
           {"TOTAL IVA", "N", 1400, 100, 0, "N", "0"},
           {"TOTAL MAS CONSUMO", "N", 1400, 140, 0, "N", "0"},
           {"CONSUMO DOCUMENTO", "N", 1400, 180, 0, "N", "0"},
           {"ARTICULO", "S", 100, 300, 6},
           {"COSTO CON IMPUESTOS", "S", 500, 300, 0, "N", "0"},
           {"STAND DESTINO", "S", 700, 300, 6},
           {"LOTE DESTINO VENCE", "S", 900, 300, 10},
           {"CONSUMO ITEM", "S", 1150, 300, 0, "N", "0"},
           {"CUENTA CONTABLE", "S", 1200, 300, 8}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_HORIZ = 'S' WHERE TIDO_COD = 13 AND PREF_PRE = 'TR'");
  ASSERT_TRUE(abrir(13, 1));
  EXPECT_EQ(w->windowTitle(), "Imprimir trasferencia");
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_GT(p->tamano(0).width(), p->tamano(0).height()) << "landscape";
  const QStringList r = p->renglones(0);
  EXPECT_EQ(r.mid(0, 4), QStringList({"BODEGA NORTE", "155,730", "155,730", "130"})) << r.join(" / ").toStdString();
  EXPECT_TRUE(r.contains("4001 7,616 N-07 2030/01/15 0")) << r.join(" / ").toStdString();
  EXPECT_TRUE(r.contains("2003 1,000 50")) << r.join(" / ").toStdString();
  EXPECT_TRUE(r.contains("2001 615 80")) << r.join(" / ").toStdString();
  EXPECT_FALSE(r.join(" ").contains("143505")) << "a transfer prints no posting lines";
  ASSERT_TRUE(abrir(13, 1));
  EXPECT_EQ(LectorPdf(w->generar_pdf()).titulo(), "Transferencia  No. TR000001");
}

// AJ 000001: the values before and after the count and their difference, the count's lines, the posting lines of
// both books once posted; the orientation of a landscape layout is never applied; the printer is the code of
// "impresoras.cfg".
TEST_F(ImpresionInventario, AjusteDeSaldos) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const int interfaz =
      kv::valor_unico(e.dm->Ketrova, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 14").toInt();
  const int idcnt = kv::valor_unico(e.dm->Ketrova, "SELECT IDCNT FROM CONTABIL_AJUSTE(1, ?)", {interfaz}).toInt();
  kv::valor_unico(e.dm->Ketrova, "SELECT NERRORES FROM CONTABIL_AJUSTE_NIIF(1, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(e.dm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  e.inst.escribir_archivo("impresoras.cfg", ("7," + cola.nombre + "\r\n").toUtf8());
  formato(14, "AJ",
          {{"AJUSTAR", "N", 100, 60, 2},
           {"TOTAL ANTERIOR", "N", 1400, 100, 0, "N", "0"},
           {"TOTAL NUEVO", "N", 1400, 140, 0, "N", "0"},
           {"TOTAL DOCUMENTO", "N", 1400, 180, 0, "N", "0"},
           {"CODIGO ARTICULO", "S", 100, 300, 6},
           {"EXANT", "S", 500, 300, 0, "N", "0"},
           {"EXNUE", "S", 700, 300, 0, "N", "0"},
           {"CANTIDAD", "S", 900, 300, 0, "N", "0"},
           {"CUENTA CONTABLE", "S", 100, 700, 8},
           {"CUENTA CONTABLE NIIF", "S", 100, 1100, 8}},
          20, "S", "7");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_HORIZ = 'S' WHERE TIDO_COD = 14 AND PREF_PRE = 'AJ'");
  ASSERT_TRUE(abrir(14, 1));
  EXPECT_EQ(w->windowTitle(), "Imprimir ajuste de saldos");
  QTest::keyClick(w, Qt::Key_F2);
  const auto p = cola.siguiente();
  ASSERT_TRUE(p) << mensajes();
  EXPECT_LT(p->tamano(0).width(), p->tamano(0).height()) << "the orientation is never changed";
  const QStringList r = p->renglones(0);
  EXPECT_EQ(r.mid(0, 4), QStringList({"SI", "1,305,600", "1,286,400", "-19,200"})) << r.join(" / ").toStdString();
  EXPECT_TRUE(r.contains("4001 204 201 -3")) << r.join(" / ").toStdString();
  EXPECT_EQ(r.join(" ").count("143505"), 2) << "the inventory account in both books";
  ASSERT_TRUE(abrir(14, 1));
  EXPECT_EQ(LectorPdf(w->generar_pdf()).titulo(), "Ajuste de Saldo  No. AJ000001");
}

// The demo as shipped, EN 000001 posted in both books: F2 prints its posting lines in both blocks of its layout, the
// third party's NIT on the supplier's line of each (220505 keeps it in both books).
TEST_F(ImpresionInventario, EntradaDelDemoConElTerceroEnAmbosLibros) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", ("2," + cola.nombre + "\r\n").toUtf8());
  const int interfaz =
      kv::valor_unico(e.dm->Ketrova, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 11").toInt();
  const int idcnt = kv::valor_unico(e.dm->Ketrova, "SELECT IDCNT FROM CONTABIL_ENTRADA(2, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::valor_unico(e.dm->Ketrova, "SELECT NERRORES FROM CONTABIL_ENTRADA_NIIF(2, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(e.dm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  ASSERT_TRUE(abrir(11, 2));
  QTest::keyClick(w, Qt::Key_F2);
  const auto p = cola.siguiente();
  ASSERT_TRUE(p) << mensajes();
  QStringList proveedor;
  for (const QString& r : p->renglones(0))
    if (r.startsWith("220505")) proveedor << r;
  ASSERT_EQ(proveedor.size(), 2) << p->renglones(0).join(" / ").toStdString();
  for (const QString& r : proveedor) EXPECT_TRUE(r.contains("900111222")) << r.toStdString();
}

class CorreoSalida : public ImpresionInventario {
 protected:
  void SetUp() override {
    ImpresionInventario::SetUp();
    if (IsSkipped()) return;
    smtp = std::make_unique<kv::test::ServidorSmtpPrueba>(kv::test::ServidorSmtpPrueba::Modo::StartTls,
                                                          "almacen@empresa.co", "clave-881");
    kv::test::instalar_ca(e.dm->diraplicacion());
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp->puerto()));
    configurar("GENERAL", "GENERAL", "USAR SSL PARA ENVIO DE CORREO ELECTRONICO", "SI");
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE USUARIO SET USER_EMAIL = 'almacen@empresa.co', USER_MAILSERVER = '127.0.0.1', "
                 "USER_MAILUSER = 'almacen@empresa.co' WHERE USER_COD = 'CAJERO'");
    kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-881", e.dm->principal().clave_usuario);
    formato(12, "SA", {{"PREFIJO", "N", 100, 60, 4}});
  }
  QStringList adjuntos(const QJsonObject& m) {
    QStringList r;
    for (const auto& a : m["adjuntos"].toArray()) r << a.toObject()["nombre"].toString();
    return r;
  }
  std::unique_ptr<kv::test::ServidorSmtpPrueba> smtp;
};

// "F12:Email" of SA 000001: its PDF and its labels' to the third party of the issue, the configured extra file of the
// inventory folder with them, the subject and body of the issue; the copy address only when it has "@" and is not
// the recipient's; F12 itself sends nothing.
TEST_F(CorreoSalida, AdjuntosYCopias) {
  configurar("INVENTARIO", "SALIDAS", "IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR", "SI");
  configurar("INVENTARIO", "SALIDAS", "ARCHIVO PDF A ADJUNTAR A LAS SALIDAS CON ROTULOS DE ARTICULOS",
             "../instrucciones.pdf");
  QDir(e.inst.directorio()).mkpath("inventario");
  for (const char* n : {"inventario/instrucciones.pdf", "instrucciones.pdf"})
    e.inst.escribir_archivo(n, "%PDF-1.4\n%%EOF\n");
  struct Caso {
    QString copia;
    QString cc;
  } casos[] = {{"auditoria@empresa.co", "auditoria@empresa.co"}, {"jcperez@correo.com", ""}, {"sin arroba", ""}};
  int enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.copia.toStdString());
    configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", c.copia);
    ASSERT_TRUE(abrir(12, 11));
    QTest::keyClick(w, Qt::Key_F12);
    ASSERT_EQ(smtp->mensajes().size(), size_t(enviados)) << "F12 is not bound";
    QTest::mouseClick(static_cast<kv::impresion::VentanaDocumento*>(w)->AdvGlowButton1, Qt::LeftButton);
    const auto m = smtp->mensajes();
    ASSERT_EQ(m.size(), size_t(++enviados)) << mensajes();
    EXPECT_EQ(m.back()["to"].toString(), "jcperez@correo.com");
    EXPECT_EQ(m.back()["cc"].toString(), c.cc);
    EXPECT_TRUE(m.back()["subject"].toString().endsWith("-Salida Mercancía No SA000001"));
    EXPECT_TRUE(m.back()["cuerpo"].toString().startsWith("Adjunto salida de mercancía expedida a su nombre."));
    EXPECT_EQ(adjuntos(m.back()), QStringList({"SalSA000001.PDF", "artsaSA000001.PDF", "instrucciones.pdf"}));
    EXPECT_FALSE(w && w->isVisible()) << "the window closes after an e-mail whose print ran";
  }
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-881"));
}

// The messages: an incomplete account names its sender, host and user (never the password), a third party without
// an address is named, and neither prints or sends: the window stays open and F2 then prints on paper; PDFs of an
// earlier print never go (no labels this time).
TEST_F(CorreoSalida, MensajesYArchivosViejos) {
  configurar("INVENTARIO", "SALIDAS", "IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR", "NO");
  QDir(e.inst.directorio()).mkpath("inventario");
  for (const char* n : {"inventario/SalSA000001.PDF", "inventario/artsaSA000001.PDF"})
    e.inst.escribir_archivo(n, "viejo");
  ASSERT_TRUE(abrir(12, 11));
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  auto m = smtp->mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(adjuntos(m[0]), QStringList({"SalSA000001.PDF"}));
  EXPECT_FALSE(QFile::exists(QDir(e.inst.directorio()).filePath("inventario/artsaSA000001.PDF")));

  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '79123456'");
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(12, 11));
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"El tercero JUAN CARLOS PEREZ GOMEZ no tiene una dirección de correo "
                                              "electrónico registrada."}));
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  ASSERT_TRUE(w && w->isVisible()) << "a refused e-mail leaves the window open";
  ASSERT_TRUE(imprimir(cola)) << "F2 then prints on paper: " << mensajes();
  EXPECT_FALSE(w && w->isVisible());

  kv::ejecutar(e.dm->Ketrova, "UPDATE USUARIO SET USER_MAILSERVER = NULL WHERE USER_COD = 'CAJERO'");
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(12, 11));
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Debe configurar una cuenta de correo para el usuario. "
                                              "mail:almacen@empresa.co Host: User:almacen@empresa.co"}));
  EXPECT_EQ(smtp->mensajes().size(), 1u);
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_TRUE(imprimir(cola)) << mensajes();
}

// OI 000031 on a layout of its prefix: the destination warehouse by its own look-ups (nothing without one), the
// arrival date, zeros printed in the item's format, the line number by "ITEM " and none by "ITEM", the totals.
TEST_F(ImpresionInventario, OrdenDestinoCerosEItem) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  kv::ejecutar(e.dm->Ketrova, "UPDATE ORDENES_INVENTARIO SET ORIN_FECLLEGA = '2026-03-09' WHERE ORIN_ID = 31");
  for (const auto& [item, lineas] : {std::pair{"ITEM ", QStringList({"1 10 0.00", "2 0 0.00", "3 0 0.00"})},
                                     {"ITEM", QStringList({"10 0.00", "0 0.00", "0 0.00"})}}) {
    SCOPED_TRACE(item);
    formato(18, "OI",
            {
                {"COD BODEGA DESTINO", "N", 100, 60, 2},
                {"BODEGA DESTINO", "N", 200, 60, 30},
                {"FECHA LLEGADA", "N", 100, 100, 10},
                {item, "S", 100, 300, 3},
                {"DESCUENTO PORC", "S", 600, 300, 0, "N", "0"},
                {"CONSUMO", "S", 900, 300, 0, "N", "2"},
                {"SUMA CANTIDADES", "N", 600, 1800, 0, "S", "2"},
                {"SUBTOTAL DOCUMENTO", "N", 900, 1800, 0, "S", "2"},
                {"IVA TOTAL", "N", 1200, 1800, 0, "S", "2"},
                {"TOTAL DOCUMENTO", "N", 1450, 1800, 0, "S", "2"},
            });
    ASSERT_TRUE(abrir(18, 31));
    EXPECT_TRUE(fdmInv->id_orden_mercancia.isEmpty());
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), QStringList({"02 BODEGA NORTE", "2026/03/09"}) + lineas +
                                   QStringList({"33.00 75,420.00 9,525.00 84,945.00"}));
  }

  kv::ejecutar(e.dm->Ketrova, "UPDATE ORDENES_INVENTARIO SET ORIN_BODDES = NULL WHERE ORIN_ID = 31");
  ASSERT_TRUE(abrir(18, 31));
  const auto sin_destino = imprimir(cola);
  ASSERT_TRUE(sin_destino) << mensajes();
  EXPECT_EQ(sin_destino->renglones(0).first(), "2026/03/09");
}

// The order's copy counter and copy name, no F10, its title, a user's branch in the company items; an order without
// print rows finds no layout, and neither prints nor counts.
TEST_F(ImpresionInventario, OrdenCopiasTituloSucursal) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("INVENTARIO", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(18, "OI", {{"NOMBRE COPIA", "N", 100, 60, 12}, {"NOMBRE COMPANIA", "N", 400, 60, 40}});
  formato(18, "0000", {{"PREFIJO", "N", 100, 60, 4}});
  e.dm->principal().nombre_compania = "DISTRIBUIDORA KETROVA DEMO S.A.S.";
  ASSERT_TRUE(abrir(18, 31));
  w->RvSystem1.impresora = cola.nombre;
  QTest::keyClick(w, Qt::Key_F10);
  EXPECT_FALSE(cola.siguiente(2000)) << "the order has no general layout";
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_EQ(p->renglones(0), QStringList({"ORIGINAL DISTRIBUIDORA KETROVA DEMO S.A.S."}));
  EXPECT_EQ(copias(18, 31), 1);
  EXPECT_FALSE(w && w->isVisible()) << "the print closes its window";

  e.dm->sucursal = 2;
  ASSERT_TRUE(abrir(18, 31));
  const auto sucursal = imprimir(cola);
  ASSERT_TRUE(sucursal) << mensajes();
  EXPECT_EQ(sucursal->renglones(0), QStringList({"COPIA 1 NORTE"}));
  EXPECT_EQ(copias(18, 31), 2);
  ASSERT_TRUE(abrir(18, 31));
  EXPECT_EQ(LectorPdf(w->generar_pdf()).titulo(), "Orden Inventario  No. OI000031");
  e.dm->sucursal = 0;

  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(18, 32));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(copias(18, 32), 0);
}

// The demo's order as shipped, from its view: F2 writes the print on the demo's layout, read back from the PDF.
TEST_F(ImpresionInventario, OrdenDelDemoDesdeSuVista) {
  fdmInv->id_orden_mercancia = "31";
  QPointer<kv::VistaDocumento> vista = qobject_cast<kv::VistaDocumento*>(kv::crear_ventana("Tfedtordenmcia"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  // The print window runs modally over the view; there it writes its PDF.
  QString pdf;
  e.dialogos.al_ejecutar([&pdf](QDialog* d) {
    auto* p = qobject_cast<Tfimprordeninv*>(d);
    if (!p) p = d->findChild<Tfimprordeninv*>();
    EXPECT_TRUE(p) << d->objectName().toStdString();
    if (p) pdf = p->generar_pdf();
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista, Qt::Key_F2);
  delete vista.data();
  ASSERT_FALSE(pdf.isEmpty()) << mensajes();
  const LectorPdf l(pdf);
  ASSERT_EQ(l.paginas(), 1);
  const QString texto = l.renglones(0).join("\n");
  for (const char* t : {"ORDEN DE MERCANCIA", "OI", "000031", "SURTIDO DE LA BODEGA NORTE", "TRAS-2026-31",
                        "TRANSPORTES & ACARREOS #1 + CIA S.A.S.", "BODEGA PRINCIPAL", "BODEGA NORTE", "GASEOSA COLA",
                        "LF2612C", "3,213.00", "36,036.00", "84,945.00", "9,525.00", "75,420.00", "ORIGINAL"})
    EXPECT_TRUE(texto.contains(t)) << t << "\n" << texto.toStdString();
  // The layout's columns and totals leave room between them: each amount is a word of its own.
  for (const char* frase : {"10 513.00 3,213.00", "0 1,716.00 36,036.00", "0 7,296.00 45,696.00"})
    EXPECT_TRUE(l.buscar(0, frase)) << frase << "\n" << texto.toStdString();
  const auto peso = l.buscar(0, "Peso kg");
  const auto kilos = l.buscar(0, "12.300");
  ASSERT_TRUE(peso && kilos) << texto.toStdString();
  EXPECT_FALSE(peso->intersects(*kilos));
}

// The demo's cashier, who lacks the costs' right (INVENTARIO 83) and the components' (53): the views hide them, and
// so do the prints of the demo's merchandise order, assembly and dismantling; the rest of each print stands.
TEST_F(ImpresionInventario, SinDerechoLaImpresionCallaLoQueLaVistaOculta) {
  derecho("INVENTARIO", 83, false);
  derecho("INVENTARIO", 53, false);
  fdmInv->id_orden_mercancia = "31";
  const QString orden = pdf_desde_vista<Tfimprordeninv>("Tfedtordenmcia");
  ASSERT_FALSE(orden.isEmpty()) << mensajes();
  const QString texto = LectorPdf(orden).renglones(0).join("\n");
  for (const char* t : {"ORDEN DE MERCANCIA", "000031", "BODEGA NORTE", "GASEOSA COLA", "LF2612C"})
    EXPECT_TRUE(texto.contains(t)) << t << "\n" << texto.toStdString();
  for (const char* t : {"513.00", "3,213.00", "36,036.00", "84,945.00", "9,525.00", "75,420.00"})
    EXPECT_FALSE(texto.contains(t)) << t << "\n" << texto.toStdString();

  for (const auto& [clase, vista, campo] : {std::tuple{"ensamble", "Tfedtensambles", &fdmInv->id_ensamble},
                                            std::tuple{"desensamble", "Tfedtdesensamble", &fdmInv->id_desensamble}}) {
    SCOPED_TRACE(clase);
    *campo = "1";
    const QString pdf = QString(clase) == "ensamble" ? pdf_desde_vista<Tfimprensamble>(vista)
                                                     : pdf_desde_vista<Tfimprdesensamble>(vista);
    ASSERT_FALSE(pdf.isEmpty()) << mensajes();
    const QString t = LectorPdf(pdf).renglones(0).join("\n");
    EXPECT_TRUE(t.contains("ANCHETA NAVIDEÑA KETROVA")) << t.toStdString();
    for (const char* oculto : {"CAFE MOLIDO TOSTADO X 500 G", "ARROZ BLANCO X 500 G", "66,400.00"})
      EXPECT_FALSE(t.contains(oculto)) << oculto << "\n" << t.toStdString();
  }
}

// Posts the demo's assembly (15) or dismantling (16) in both books, as F11 leaves it.
void contabilizar(kv::Attachment& att, int tipo) {
  const int interfaz =
      kv::valor_unico(att, "SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = ?", {tipo}).toInt();
  const QString p = tipo == 15 ? "CONTABIL_ENSAMBLE" : "CONTABIL_DESENSAMBLE";
  const int idcnt = kv::valor_unico(att, "SELECT IDCNT FROM " + p + "(1, ?)", {interfaz}).toInt();
  kv::valor_unico(att, "SELECT NERRORES FROM " + p + "_NIIF(1, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(att, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
}

// EA 000001 posted: its header items as a table (one a row), the components' items, the posting lines of both books
// and the job's title; the layout's orientation is never applied.
TEST_F(ImpresionInventario, EnsambleItemsYContabilizacion) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  contabilizar(e.dm->Ketrova, 15);
  struct Caso {
    const char* item;
    const char* visto;
  } encabezado[] = {
      {"NUMERO COMPLETO BARRAS", "*EA000001*"},
      {"COD PRODUCTO", "5001"},
      {"DESC PRODUCTO", "ANCHETA NAVIDEÑA KETROVA"},
      {"CANTIDAD PRODUCTO", "4"},
      {"UNIDAD PRODUCTO", "UND"},
      {"LOTE PRODUCTO", "AN2612"},
      {"COD BODEGA", "01"},
      {"REFERENCIA", "PEDIDO 2231"},
      {"TURNO", "MAÑANA"},
      {"OPERARIO", "OPERARIO DEMO DE EMPAQUE"},
      {"MAQUINA", "SELLADORA TERMICA DE EMPAQUES"},
      {"ARTICULO RETAL", "9001"},
      {"DESCRIPCION RETAL", "BOLSA PLASTICA"},
      {"CANTIDAD RETAL", "0.50"},
      {"PESO TOTAL", "11.20"},
      {"TOTAL ENSAMBLE", "66,400.00"},
      {"SUMA CANTIDADES", "20.00"},
  };
  std::vector<Item> items;
  for (const Caso& c : encabezado) items.push_back({c.item, "N", 100, -1, 40, "N", "2"});
  for (Item& i : items)
    if (QString(i.dato).contains("PRODUCTO") || i.dato == "NUMERO COMPLETO BARRAS" || i.dato.contains("RETAL") ||
        i.dato == "TURNO" || i.dato == "OPERARIO" || i.dato == "MAQUINA" || i.dato == "REFERENCIA" ||
        i.dato == "COD BODEGA")
      i.formato = QVariant();
  for (const Item& d : std::vector<Item>{{"ITEM", "S", 100, 900, 3},
                                         {"CODIGO COMP", "S", 200, 900, 4, "N", QVariant(), 2},
                                         {"CANTIDAD COMP", "S", 500, 900, 0, "N", "0"},
                                         {"BODEGA ITEM", "S", 700, 900, 2},
                                         {"PESO ITEM", "S", 900, 900, 0, "N", "1"},
                                         {"TOTAL ITEM CON IMPTOS", "S", 1300, 900, 0, "N", "0"},
                                         {"CUENTA CONTABLE", "S", 100, 1300, 8},
                                         {"DEBITO CONTABLE", "S", 500, 1300, 0, "N", "0"},
                                         {"CREDITO CONTABLE", "S", 800, 1300, 0, "N", "0"},
                                         {"CUENTA CONTABLE NIIF", "S", 100, 1600, 8},
                                         {"DEBITO CONTABLE NIIF", "S", 500, 1600, 0, "N", "0"},
                                         {"CREDITO CONTABLE NIIF", "S", 800, 1600, 0, "N", "0"}})
    items.push_back(d);
  formato(15, "EA", items);
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_HORIZ = 'S' WHERE TIDO_COD = 15 AND PREF_PRE = 'EA'");
  ASSERT_TRUE(abrir(15, 1));
  EXPECT_EQ(w->windowTitle(), "Imprimir ensamble");
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_LT(p->tamano(0).width(), p->tamano(0).height()) << "the orientation is never changed";
  EXPECT_EQ(p->titulo(), "Ensamble  No. EA000001");
  const QStringList r = p->renglones(0);
  ASSERT_GE(r.size(), int(std::size(encabezado))) << r.join(" / ").toStdString();
  for (size_t i = 0; i < std::size(encabezado); ++i)
    EXPECT_EQ(r[int(i)], encabezado[i].visto) << encabezado[i].item << "\n" << r.join(" / ").toStdString();
  const QString resto = r.mid(int(std::size(encabezado))).join(" / ");
  // The component code from its second character, four of them; the line's weight; total with taxes.
  for (const char* linea : {"1 001 8 01 4.0 15,200", "2 7012 4 01 2.0 39,200", "3 001 8 02 3.2 12,000"})
    EXPECT_TRUE(resto.contains(linea)) << linea << "\n" << resto.toStdString();
  // Both books: the local one at the lines' totals, the NIIF one at the NIIF average costs.
  for (const char* linea : {"143505 66,400 0", "143505 0 66,400", "143505 63,644 0", "143505 0 63,644"})
    EXPECT_TRUE(resto.contains(linea)) << linea << "\n" << resto.toStdString();
  EXPECT_FALSE(w && w->isVisible()) << "the window closes after the print";
}

// DE 000001: "TOTAL" where the assembly has "TOTAL ENSAMBLE"; the assembly's own items print nothing; the title.
// Void, it draws its stamp on every page; a cancelled options dialog counts no copy, a print counts one.
TEST_F(ImpresionInventario, DesensambleAnuladoYCopias) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("INVENTARIO", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(16, "DE",
          {{"TOTAL", "N", 100, 60, 0, "N", "2"},
           {"TOTAL ENSAMBLE", "N", 100, 100, 0, "N", "2"},
           {"TURNO", "N", 100, 140, 20},
           {"PESO TOTAL", "N", 100, 180, 0, "N", "2"},
           {"PREFIJO", "N", 100, 220, 4},
           {"CODIGO COMP", "S", 100, 400, 15},
           {"PESO ITEM", "S", 600, 400, 0, "N", "2"}},
          2);
  ASSERT_TRUE(abrir(16, 1));
  EXPECT_EQ(w->windowTitle(), "Imprimir desensamble");
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  EXPECT_EQ(p->titulo(), "Desemsamble  No. DE000001");
  EXPECT_EQ(p->renglones(0).mid(0, 2), QStringList({"16,600.00", "DE"})) << p->renglones(0).join(" / ").toStdString();
  EXPECT_EQ(copias(16, 1), 1);

  kv::ejecutar(e.dm->Ketrova, "UPDATE DESENSAMBLES SET DESE_ANULADO = 'S' WHERE DESE_ID = 1");
  ASSERT_TRUE(abrir(16, 1));
  const auto anulado = imprimir(cola);
  ASSERT_TRUE(anulado) << mensajes();
  ASSERT_EQ(anulado->paginas(), 2);
  for (int pagina : {0, 1}) EXPECT_TRUE(anulado->renglones(pagina).contains("ANULADO")) << pagina;
  EXPECT_EQ(copias(16, 1), 2);

  configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  ASSERT_TRUE(abrir(16, 1));
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(copias(16, 1), 2) << "a cancelled dialog counts no copy";
  configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  ASSERT_TRUE(abrir(16, 1));
  QTest::keyClick(w, Qt::Key_F10);
  EXPECT_TRUE(w && w->isVisible()) << "no general layout: F10 does nothing";
}

// The demo's assembly as shipped, posted by its view's "F11:Contabilidad" and printed by its F2 on the demo's layout:
// read back from the PDF, the product, shift, operator, machine, leftover, components, totals and both books' lines.
TEST_F(ImpresionInventario, EnsambleDelDemoDesdeSuVista) {
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
  fdmInv->id_ensamble = "1";
  QPointer<kv::VistaDocumento> vista = qobject_cast<kv::VistaDocumento*>(kv::crear_ventana("Tfedtensambles"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  QTest::mouseClick(vista->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 15 AND ENCO_IDREF = 1")
                .toInt(),
            1)
      << mensajes();
  QString pdf;
  e.dialogos.al_ejecutar([&pdf](QDialog* d) {
    auto* p = qobject_cast<Tfimprensamble*>(d);
    if (!p) p = d->findChild<Tfimprensamble*>();
    EXPECT_TRUE(p) << d->objectName().toStdString();
    if (p) pdf = p->generar_pdf();
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista, Qt::Key_F2);
  delete vista.data();
  ASSERT_FALSE(pdf.isEmpty()) << mensajes();
  const LectorPdf l(pdf);
  ASSERT_EQ(l.paginas(), 1);
  EXPECT_EQ(l.titulo(), "Ensamble  No. EA000001");
  const QString texto = l.renglones(0).join("\n");
  for (const char* t :
       {"ENSAMBLE DE PRODUCTOS", "EA", "000001", "ANCHETA NAVIDEÑA KETROVA", "MAÑANA", "OPERARIO DEMO DE EMPAQUE",
        "SELLADORA TERMICA DE EMPAQUES", "BOLSA PLASTICA", "7701234500025", "CAFE MOLIDO TOSTADO X 500 G", "66,400.00",
        "11.20", "143505", "MERCANCIAS EN ALMACEN", "ORIGINAL"})
    EXPECT_TRUE(texto.contains(t)) << t << "\n" << texto.toStdString();
  EXPECT_EQ(texto.count("66,400.00"), 3) << "total, and debit and credit of the local book\n" << texto.toStdString();
}

}  // namespace
