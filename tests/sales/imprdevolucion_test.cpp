// The sales-return print and the reservation print on the demo returns DV 000011 (with CUDE, warehouses 01 and
// 02), DV 000013 (dollars) and the demo reservation, opened through the registry with their hand-over fields,
// driven by keys, written as PDF and read back or printed to test CUPS queues: the items with the QR decoded,
// 'EXTR', the copies with one options dialog, the posting lines capped by the layout, one delivery order per
// warehouse that has a layout, the stored representation, and the reservation's pages without "PASAN".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <QJsonArray>
#include "data/barra_estado.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "printing/setupform.h"
#include "sales/imprdevolucion.h"
#include "sales/imprreserva.h"
#include "sales/items_devolucion.h"
#include "sales/mensajeria.h"
#include "sales/registro.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

struct ItemDevolucion {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next line of the layout
  int largo = 80;
  QString liquida = "N";
};

class ImprDevolucion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
    configurar("FACTURACION", "FACTURAS", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "NO");
  }
  void TearDown() override {
    delete w.data();
    delete reserva.data();
  }

  void formato(int tipo, const QString& prefijo, const std::vector<ItemDevolucion>& items, int nroitems = 20,
               const QString& paginas = "S") {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t),
                   {tipo, prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (?, ?, ?, ?, 40, 'Arial', 9, 8.5, 11)",
                 {tipo, prefijo, nroitems, paginas});
    int y = 60, n = 0;
    for (const ItemDevolucion& i : items) {
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) "
                   "VALUES (?, ?, ?, 'S', ?, ?, ?, ?, ?, '0', ?)",
                   {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.repite, i.liquida, ++n});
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
  Tfimprdevolucion* abrir(int id) {
    delete w.data();
    fdmfact->id_devolucion_impr = QString::number(id);
    w = qobject_cast<Tfimprdevolucion*>(kv::crear_ventana("Tfimprdevolucion", nullptr));
    EXPECT_TRUE(fdmfact->id_devolucion_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  LectorPdf pdf() {
    const QString ruta = w->generar_pdf();
    return LectorPdf(ruta.isEmpty() ? e.inst.ruta(w->nombre_pdf + ".PDF") : ruta);
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QPointer<Tfimprdevolucion> w;
  QPointer<Tfimprreserva> reserva;
};

// The return's own items, the CUDE in the QR (decoded from the page) with the whole consumption tax.
TEST_F(ImprDevolucion, ItemsYCodigoQr) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CONSUMO = 150 WHERE DEVT_ID = 5600");
  struct Caso {
    ItemDevolucion item;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {{"NUMERO COMPLETO BARRAS"}, "*DV000011*"},
      {{"MOTIVO DEVOLUCION"}, "MERCANCIA AVERIADA"},
      {{"FACTURA"}, "FV00000009"},
      {{"CONDUCTOR VEHICULO"}, "800123456"},
      {{"TOTAL FACTURA", "N", 1400}, "43,800"},
      {{"TOTAL A PAGAR", "N", 1400}, "42,800"},
      {{"SUMA CANTIDADES", "N", 1400}, "10"},
  };
  std::vector<ItemDevolucion> items;
  for (const auto& c : casos) items.push_back(c.item);
  items.push_back({"CODIGO QR", "N", 100, 1200});
  formato(33, "DV", items);
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  EXPECT_FALSE(w->cude_devolucion.isEmpty());
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString todo = p.renglones(0).join(" / ");
  for (const auto& c : casos)
    EXPECT_TRUE(todo.contains(c.esperado)) << c.esperado.toStdString() << " in " << todo.toStdString();
  const auto codigos = kv::test::leer_codigos(p.imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  const QString qr = codigos[0].texto;
  EXPECT_TRUE(qr.startsWith("NumFac=DV11\n")) << qr.toStdString();
  EXPECT_TRUE(qr.contains("\nValOtroIm=300.00\n")) << qr.toStdString();
  EXPECT_TRUE(qr.contains("\nValTotFac=43800.00\n")) << qr.toStdString();
  EXPECT_TRUE(qr.contains("\nCUFE=" + w->cude_devolucion + "\n"));
  EXPECT_TRUE(qr.endsWith("/document/searchqr?documentkey=" + w->cude_devolucion));
}

// The currency box: the layout 'EXTR' whatever the prefix and the amounts in dollars; a return without a rate
// prints no foreign amount and says why.
TEST_F(ImprDevolucion, MonedaExtranjera) {
  formato(33, "EXTR", {{"MONEDA"}, {"TOTAL FACTURA", "N", 1400}, {"TOTAL MONEDA EXTRANJERA", "N", 1400}});
  formato(33, "DV", {{"PREFIJO"}});
  ASSERT_NE(abrir(5602), nullptr) << mensajes();
  ASSERT_TRUE(w->ckmoneda->isVisible());
  EXPECT_FALSE(w->ckmoneda->isChecked());
  w->ckmoneda->click();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString todo = p.renglones(0).join(" / ");
  // 119,000 at 4,000: 29.75 dollars, printed with no decimals; the foreign total is not divided again.
  EXPECT_EQ(todo, "USD / 30 / 30");

  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_TRM = 0 WHERE DEVT_ID = 5602");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATO_DATOS SET DAFO_DATO = 'ARTICULO CODIGO' WHERE TIDO_COD = 33 AND "
               "PREF_PRE = 'EXTR' AND DAFO_DATO = 'TOTAL FACTURA'");
  ASSERT_NE(abrir(5602), nullptr);
  w->ckmoneda->setChecked(true);
  w->ckmonedaClick();
  LectorPdf q = pdf();
  ASSERT_TRUE(q.valido());
  EXPECT_EQ(q.renglones(0).join(" / "), "USD");
  EXPECT_TRUE(fdm->barra()->texto().contains("no tiene tasa de cambio")) << fdm->barra()->texto().toStdString();
}

// Three copies: three jobs, the options dialog only before the first, pages numbered from 1 in each; the
// posting lines of each book stop at FORM_NROITEMS - 1.
TEST_F(ImprDevolucion, CopiasYLineasDeContabilizacion) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  fdmfact->abre_interfaz(33, "DV", false);
  // The return posted: its entry has more lines than the layout allows.
  const int id = fdmfact->contabilice_devolucion(5600,
                                                 kv::valor_unico(e.dm->Ketrova,
                                                                 "SELECT INVE_ID FROM INTERFAZ_VENTAS WHERE "
                                                                 "TIDO_COD = 33")
                                                     .toInt(),
                                                 QDate::currentDate());
  ASSERT_GT(id, 0);
  kv::ejecutar(e.dm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?, 'S')", {id});
  formato(33, "DV",
          {{"NUMERO PAGINA", "N", 1400, 60, 4},
           {"ARTICULO CODIGO", "S", 100, 300, 10},
           {"CUENTA CONTABLE", "S", 100, 900, 10}},
          4);
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 33 AND PREF_PRE = 'DV'");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  w->Copias->setValue(3);
  QTest::keyClick(w, Qt::Key_F2);
  for (int i = 0; i < 3; ++i) {
    auto t = cola.siguiente();
    ASSERT_TRUE(t && t->valido()) << "copy " << i << " " << mensajes();
    const QStringList r = t->renglones(0);
    EXPECT_EQ(r.value(0), "1") << r.join(" / ").toStdString();
    // The two lines of the return, then three posting lines of each book (4 lines a page, no page break):
    // the local book's accounts and the NIIF book's at the same places.
    EXPECT_EQ(r.size(), 1 + 2 + 3) << r.join(" / ").toStdString();
  }
  EXPECT_FALSE(cola.siguiente(500));

  // With the preview setting the options dialog comes once, before the first copy.
  configurar("FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  w->Copias->setValue(3);
  int opciones = 0;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    if (qobject_cast<TdtSetupForm*>(d)) ++opciones;
    return int(QDialog::Accepted);
  });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(opciones, 1);
}

// Warehouses 01 and 02 and a delivery-order layout for 02 only: one order, with 02's lines.
TEST_F(ImprDevolucion, OrdenesDeEntregaSoloConFormato) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar("FACTURACION", "FACTURAS", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  formato(33, "DV", {{"PREFIJO"}});
  formato(333, "02",
          {{"NUMERO COMPLETO BARRAS"},
           {"TERCERO NOMBRE"},
           {"ARTICULO CODIGO", "S", 100, 300, 10},
           {"CANTIDAD", "S", 900, 300, 10}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 333");
  // A customer marked to stand out: its name in italics on the order.
  kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET CLIE_RESALTAR = 'S' WHERE TERC_NIT = '800123456'");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  ASSERT_TRUE(w->ckOrden->isVisible() && w->ckOrden->isChecked());
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  auto orden = cola.siguiente();
  ASSERT_TRUE(orden) << mensajes();
  EXPECT_EQ(orden->renglones(0).join(" / "), "*DV000011* / FERRETERIA EL TORNILLO S.A.S. / 1001 8");
  EXPECT_TRUE(orden->fuentes().join(' ').contains("Italic")) << orden->fuentes().join(' ').toStdString();
  EXPECT_FALSE(cola.siguiente(500));
  // Unticked: none.
  w->ckOrden->setChecked(false);
  w->generar_pdf();
  EXPECT_FALSE(cola.siguiente(500));
}

// One F2 with the preview setting: the file chosen for the first copy holds for the second copy and for each
// warehouse's delivery order, each in its own file, and Enter in the order's options keeps it; nothing on paper.
TEST_F(ImprDevolucion, ArchivoElegidoValeParaCopiasYOrdenes) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar("FACTURACION", "FACTURAS", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  configurar("FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  formato(33, "DV", {{"PREFIJO"}});
  for (const char* bodega : {"01", "02"}) formato(333, bodega, {{"NUMERO COMPLETO BARRAS"}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD IN (33, 333)");
  QTemporaryDir carpeta;
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  w->Copias->setValue(2);
  QStringList propuestos;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = qobject_cast<TdtSetupForm*>(d);
    EXPECT_TRUE(f && f->PrinterRB->isChecked());
    if (!f) return int(QDialog::Rejected);
    f->FileRB->click();
    f->cboxFormat->setCurrentIndex(f->cboxFormat->findText("Adobe Acrobat (PDF)"));
    f->editFileName->setFocus();
    QTest::keyClicks(f->editFileName, carpeta.filePath("devolucion"));
    QTest::keyClick(f->editFileName, Qt::Key_Return);
    return d->result();
  });
  for (int i = 0; i < 2; ++i)
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* f = qobject_cast<TdtSetupForm*>(d);
      EXPECT_TRUE(f && f->FileRB->isChecked());
      if (!f) return int(QDialog::Rejected);
      propuestos << QFileInfo(f->editFileName->text()).fileName();
      QTest::keyClick(d->focusWidget(), Qt::Key_Return);
      return d->result();
    });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(propuestos, QStringList({"Orden entrega Bodega 01 devolucion DV000011.pdf",
                                     "Orden entrega Bodega 02 devolucion DV000011.pdf"}))
      << mensajes();
  for (const QString& archivo : {QString("devolucion.pdf"), QString("Devolucion en venta No. DV000011.pdf"),
                                 propuestos.value(0), propuestos.value(1)})
    EXPECT_TRUE(LectorPdf(carpeta.filePath(archivo)).renglones(0).join(' ').contains("DV"))
        << archivo.toStdString() << " " << mensajes();
  EXPECT_FALSE(cola.siguiente(500)) << "nothing went to paper";
}

// A sent return with its representation stored: F2 prints that PDF after the options dialog, draws nothing and
// leaves no file; F10 draws the general layout.
TEST_F(ImprDevolucion, RepresentacionGuardada) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
  configurar("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  // The stored representation: a PDF of two pages, rendered once from a layout of one line a page.
  formato(33, "0000", {{"ARTICULO CODIGO", "S", 100, 300, 10}}, 1);
  QByteArray pdf_guardado;
  {
    ASSERT_NE(abrir(5601), nullptr);
    kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_NROITEMS = 2 WHERE TIDO_COD = 33 AND PREF_PRE = '0000'");
    w->formato_general = true;
    QFile f(w->generar_pdf());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << mensajes();
    pdf_guardado = f.readAll();
  }
  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = 5600", {pdf_guardado});
  formato(33, "0000", {{"NUMERO COMPLETO BARRAS"}});
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  w->RvSystem1.impresora = cola.nombre;
  int dialogos = 0;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    ++dialogos;
    if (auto* s = qobject_cast<TdtSetupForm*>(d)) s->sistema()->impresora = cola.nombre;
    return int(QDialog::Accepted);
  });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(dialogos, 1);
  auto t = cola.siguiente();
  ASSERT_TRUE(t && t->valido()) << mensajes();
  EXPECT_EQ(t->paginas(), LectorPdf::desde_datos(pdf_guardado).paginas());
  EXPECT_FALSE(QFile::exists(e.inst.ruta(w->nombre_pdf + ".pdf"))) << "the file is removed";
  ASSERT_TRUE(w->isVisible()) << "the window stays open";
  // F10: the layout '0000', and F2 after it too.
  QTest::keyClick(w, Qt::Key_F10);
  EXPECT_TRUE(w->formato_general);
}

// Without a stored PDF and with an invoice whose provider is not of the library route, F2 says why.
TEST_F(ImprDevolucion, RepresentacionDeOtroProveedorDiceQue) {
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM AUTORIZACIONES WHERE PREF_PRE = 'FV'");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO AUTORIZACIONES (AUTO_ID, TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_INICIAL, "
               "AUTO_FINAL, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_ARCHFE) VALUES (5690, 31, 'FV', 'PRUEBA-DV', "
               "CURRENT_DATE, '1', '99999999', 'usuario', 'clave', 'DATAICO')");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(
      e.dialogos.vio("La representación gráfica de las devoluciones del proveedor DATAICO no se obtiene por "
                     "su librería: imprímala con F10."))
      << mensajes();
}

// The reservation: 5 lines on a layout of 3 lines a page print pages of 3 and 2 without "PASAN"; with pages off,
// 3 lines and the end. The copy counter follows a print that reached its destination, not a cancelled dialog.
TEST_F(ImprDevolucion, ReservaPaginasSinPasan) {
  for (int i = 2; i <= 5; ++i)
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO RESERVAS_DETALLE (RESE_ID, RSDE_ITEM, RSDE_CODBAR, ARTI_COD, BODE_COD, RDSE_CANT, "
                 "RSDE_UNIDAD) VALUES (1, ?, '1001', '1001', '01', ?, 'UND')",
                 {i, i});
  configurar("INVENTARIO", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  auto copias = [&] {
    return kv::valor_unico(
               e.dm->Ketrova,
               "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 17 AND CPDO_IDDOC = 1")
        .toInt();
  };
  struct Caso {
    QString paginas;
    int hojas;
    QStringList primera, segunda;
  } casos[] = {{"S", 2, {"2001", "1001", "1001"}, {"1001", "1001"}}, {"N", 1, {"2001", "1001", "1001"}, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.paginas.toStdString());
    formato(17, "0000", {{"ARTICULO", "S", 100, 300, 10}, {"TOTAL FACTURA", "N", 1400, 1500, 10}}, 3, c.paginas);
    fdmInv->id_reserva = "1";
    reserva = qobject_cast<Tfimprreserva*>(kv::crear_ventana("Tfimprreserva", nullptr));
    ASSERT_TRUE(reserva);
    QString ruta;
    { ruta = reserva->generar_pdf(); }
    LectorPdf p(ruta.isEmpty() ? e.inst.ruta(reserva->nombre_pdf + ".PDF") : ruta);
    ASSERT_TRUE(p.valido()) << mensajes();
    ASSERT_EQ(p.paginas(), c.hojas);
    EXPECT_EQ(p.renglones(0), c.primera);
    if (c.hojas > 1) {
      EXPECT_EQ(p.renglones(1), c.segunda);
    }
    for (int i = 0; i < p.paginas(); ++i) EXPECT_EQ(p.contar(i, "PASAN"), 0);
    delete reserva.data();
  }
  const int antes = copias();
  configurar("FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  fdmInv->id_reserva = "1";
  reserva = qobject_cast<Tfimprreserva*>(kv::crear_ventana("Tfimprreserva", nullptr));
  ASSERT_TRUE(reserva);
  reserva->show();
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::keyClick(reserva, Qt::Key_Return);
  EXPECT_EQ(copias(), antes) << "a cancelled dialog counts no copy";
}

// F7: the PDF "Devolucion No DV000011.PDF" to the customer's phone with the country prefix, golden body bytes,
// the day's token used again by the second send; after a send F2 prints on paper again.
TEST_F(ImprDevolucion, MensajeConPrefijoYTokenDelDia) {
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  kv::ventas::olvidar_token_mensajeria();
  e.dm->principal().nit_compania = "900111222";
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
               {QString(R"({"email":"tienda@empresa.co","password":"x"})")});
  configurar("GENERAL", "GENERAL", "PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP", "57");
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = '3104567890' WHERE TERC_NIT = '800123456'");
  formato(33, "DV", {{"PREFIJO"}});
  peer.responder({.estado = 200, .cuerpo = R"({"status":"SUCCESS","token":"tok-1"})"});
  peer.responder({.estado = 201, .cuerpo = "{}"});
  peer.responder({.estado = 201, .cuerpo = "{}"});
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  QTest::mouseClick(w->AdvGlowButton2, Qt::LeftButton);
  QTest::mouseClick(w->AdvGlowButton2, Qt::LeftButton);
  EXPECT_EQ(mensajes(), "Mensaje enviado al móvil 573104567890 | Mensaje enviado al móvil 573104567890");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 3u) << "one log-in for both messages";
  EXPECT_EQ(p[1].linea, "POST /send-message HTTP/1.1");
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer tok-1");
  QFile f(e.inst.ruta("Devolucion No DV000011.PDF"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray esperado = QByteArray(R"({"clientId":"900111222","phone":"573104567890","message":"Estimado )"
                                         R"(cliente, adjunto la devolución No. DV000011 generada a su nombre. )"
                                         R"(Quedamos a su disposición para seguirle atendiendo.","fileName":)"
                                         R"("Devolucion No DV000011.PDF","pdfBase64":")") +
                              f.readAll().toBase64() + R"("})";
  EXPECT_EQ(p[2].cuerpo, esperado);
  EXPECT_FALSE(w->solo_pdf);
  EXPECT_TRUE(w->isVisible()) << "the window stays open after a message";

  // A customer without a number: nothing goes, and the status bar says why.
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = NULL WHERE TERC_NIT = '800123456'");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton2, Qt::LeftButton);
  EXPECT_EQ(mensajes(), "");
  EXPECT_TRUE(e.dm->barra()->texto().contains("no tiene un número de Whatsapp"))
      << e.dm->barra()->texto().toStdString();
  EXPECT_EQ(peer.peticiones().size(), 3u);
}

// Without a stored PDF, the library route of the invoice's provider: DescargarPDF with the provider row's address,
// user and password and the document "DV11"; its PDF is kept in the return when configured, printed after the
// options dialog and removed. A download the library refuses says why and prints nothing.
TEST_F(ImprDevolucion, RepresentacionDeLaLibreria) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  kv::test::CarpetasAjustes ajustes;
  ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
  QTemporaryDir dir;
  kv::test::VariableGuardada llamadas("KV_FE_LLAMADAS"), pdf("KV_FE_PDF");
  qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
  const QByteArray representacion = "%PDF-1.4\n% representacion del proveedor\n%%EOF\n";
  qputenv("KV_FE_PDF", representacion);
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
  configurar("FACTURACION", "FACTURAS", "GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM AUTORIZACIONES WHERE PREF_PRE = 'FV'");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO AUTORIZACIONES (AUTO_ID, TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_INICIAL, "
               "AUTO_FINAL, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_URL) VALUES (5691, 31, 'FV', 'PRUEBA-DV', "
               "CURRENT_DATE, '1', '99999999', 'empresa', 'clave-hka', 'https://proveedor.example/ws')");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  w->RvSystem1.impresora = cola.nombre;
  int opciones = 0;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    if (auto* s = qobject_cast<TdtSetupForm*>(d)) {
      ++opciones;
      s->sistema()->impresora = cola.nombre;
    }
    return int(QDialog::Accepted);
  });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(opciones, 1) << mensajes();
  QFile f(dir.filePath("llamadas.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString registro = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(registro.contains("== DescargarPDF\n")) << registro.toStdString();
  EXPECT_TRUE(registro.contains("1=https://proveedor.example/ws\n2=empresa\n3=clave-hka\n4=DV11\n"))
      << registro.toStdString();
  EXPECT_TRUE(cola.siguiente()) << "the representation went to the printer";
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova, "SELECT DEVT_REPGRA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5600").toByteArray(),
      representacion);

  // Refused: nothing printed, and the user is told.
  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = NULL WHERE DEVT_ID = 5600");
  qunsetenv("KV_FE_PDF");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("El proveedor no entregó la representación gráfica de la devolución DV11 (respuesta 0)."))
      << mensajes();
  EXPECT_FALSE(cola.siguiente(500));
}

// F12: the return's PDF to the customer from the user's account over STARTTLS, its subject and sentence with the
// total and one decimal; the window stays open.
TEST_F(ImprDevolucion, CorreoConElTotal) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  kv::test::instalar_ca(e.dm->diraplicacion());
  configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
               "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = 'compras@tornillo.co' WHERE TERC_NIT = '800123456'");
  formato(33, "DV", {{"PREFIJO"}});
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  const auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(m[0]["to"].toString(), "compras@tornillo.co");
  EXPECT_TRUE(m[0]["subject"].toString().endsWith("-DEVOLUCION No DV000011"))
      << m[0]["subject"].toString().toStdString();
  EXPECT_TRUE(m[0]["cuerpo"].toString().startsWith("Adjunto devolución expedida a su nombre por valor de 43,800.0"))
      << m[0]["cuerpo"].toString().toStdString();
  const QJsonArray adjuntos = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(adjuntos[0]["nombre"].toString(), "Devolucion No DV000011.PDF");
  EXPECT_TRUE(w->isVisible());
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-5521"));

  // The copy goes to the return's salesperson when the company asks for it, as for every sales document.
  configurar("FACTURACION", "GENERAL", "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR", "SI");
  configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
             "archivo@empresa.co");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE VENDEDORES SET VEND_EMAIL = 'vendedor1@empresa.co' WHERE VEND_COD = "
               "(SELECT VEND_COD FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5600)");
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  ASSERT_EQ(smtp.mensajes().size(), 2u) << mensajes();
  EXPECT_EQ(smtp.mensajes()[1]["cc"].toString(), "vendedor1@empresa.co");
}

// F12 on a return that goes as its provider's representation sends that file (the one kept in the return), not
// the layout; a kept file that is no PDF is not sent and the user is told.
TEST_F(ImprDevolucion, CorreoConLaRepresentacion) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  kv::test::instalar_ca(e.dm->diraplicacion());
  configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
               "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = 'compras@tornillo.co' WHERE TERC_NIT = '800123456'");
  const QByteArray guardado = "%PDF-1.4\n% representacion del proveedor DV000011\n%%EOF\n";
  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = 5600", {guardado});
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  const QJsonArray adjuntos = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()), guardado)
      << adjuntos[0].toObject().keys().join(",").toStdString();

  kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = 5600",
               {QByteArray("<html>no es un pdf</html>")});
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(smtp.mensajes().size(), 1u);
  EXPECT_TRUE(e.dialogos.vio("La representación gráfica de la devolución no es un archivo PDF: no se envió."))
      << mensajes();
}

// The payment voucher of the return prints after it through the registry when its box is ticked; unticked,
// or without a voucher (the box hidden), it does not.
TEST_F(ImprDevolucion, BonoDePagoDespuesDeLaDevolucion) {
  formato(33, "DV", {{"PREFIJO"}});
  QStringList bonos;
  kv::registrar_ventana("Tfimprbonopago", "Imprimir Bono pago", [&](QWidget*) -> QWidget* {
    bonos << fdmfact->id_bono_impr;
    return nullptr;
  });
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  EXPECT_FALSE(w->ckBono->isVisible());
  w->generar_pdf();
  EXPECT_TRUE(bonos.isEmpty());
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO BONOS_PAGO (BOPA_ID, BOPA_FACTURA, BOPA_TIPOREF, BOPA_PREF, BOPA_NUMERO, BOPA_FECHA, "
               "BOPA_MONTO) VALUES (5691, 5600, 33, 'BP', '000091', CURRENT_DATE, 43800)");
  ASSERT_NE(abrir(5600), nullptr) << mensajes();
  ASSERT_TRUE(w->ckBono->isVisible() && w->ckBono->isChecked());
  w->generar_pdf();
  EXPECT_EQ(bonos, QStringList({"5691"}));
  EXPECT_TRUE(fdmfact->id_bono_impr.isEmpty());
  w->ckBono->setChecked(false);
  w->generar_pdf();
  EXPECT_EQ(bonos.size(), 1);
}

// The print windows: every text readable, no mnemonic repeated; the boxes shown only when they apply.
TEST_F(ImprDevolucion, VentanasLegibles) {
  configurar("FACTURACION", "FACTURAS", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  ASSERT_NE(abrir(5602), nullptr) << mensajes();
  EXPECT_TRUE(w->ckmoneda->isVisible() && w->ckOrden->isVisible());
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(w->windowTitle(), "Imprimir devolución");
  fdmInv->id_reserva = "1";
  reserva = qobject_cast<Tfimprreserva*>(kv::crear_ventana("Tfimprreserva", nullptr));
  ASSERT_TRUE(reserva);
  reserva->show();
  EXPECT_EQ(kv::test::textos_cortados(reserva), QStringList());
  EXPECT_EQ(reserva->windowTitle(), "Imprimir reserva");
}

}  // namespace

namespace {

// The demo's electronic returns, of the library, the text file and a web provider: each prints on the layout of
// its own prefix, after its submission has said what it says.
TEST_F(ImprDevolucion, LasDevolucionesElectronicasDelDemoImprimen) {
  for (const char* prefijo : {"DVE", "DVS", "DVK"}) {
    SCOPED_TRACE(prefijo);
    const int id = kv::valor_unico(e.dm->Ketrova, "SELECT MIN(DEVT_ID) FROM DEVOLUCIONES_VENTAS WHERE PREF_PRE = ?",
                                   {QString(prefijo)})
                       .toInt();
    ASSERT_NE(id, 0);
    e.dialogos.limpiar_registro();
    ASSERT_NE(abrir(id), nullptr) << mensajes();
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    EXPECT_FALSE(e.dialogos.textos().join(" ").contains("No se encontró el formato")) << mensajes();
  }
}

}  // namespace
