// The sales-invoice view on invoices of the demo company and on small invoices written for each case: the
// totals the customer pays, the self-withholding dates, the columns the settings show, the panels of weight,
// margin and VAT bases, the hand-overs of its keys and the posting refused for cash sales.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/registro.h"
#include "cash/consfactventa.h"
#include "cash/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::abiertas;
using kv::test::Entorno;

namespace {

class ConsFactura : public ::testing::Test {
 protected:
  explicit ConsFactura(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido)
      : e(modo) {}
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    // As in the program: F11's posting review and the voucher editor are there.
    kv::registrar_ventanas_accounting();
    abiertas().clear();
    for (int opcion : {21, 23})
      kv::ejecutar(fdm->Ketrova,
                   "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                   "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                   {opcion});
  }
  void TearDown() override { delete w.data(); }

  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?)",
                 {m, c, p, v});
    fdm->cargue_configuracion();
  }

  // One line of 100,000 with 19 % VAT: 119,000 in all.
  void factura_119(int id, const QDate& fecha, const char* recibido) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
                 "FACT_IVAMONTO, FACT_TOTAL, FACT_RECIBIDO, FACT_RTICAPOR, FACT_RTICAMONTO) "
                 "VALUES (?, 'FV', ?, ?, '800123456', 'FERRETERIA EL TORNILLO S.A.S.', 19000, 119000, ?, 0, 0)",
                 {id, QString::number(800 + id), fecha, QString(recibido)});
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
                 "FADE_IVAPORC, FADE_IVAMONTO) VALUES (?, 1, '2001', '01', 1, 100000, 19, 19000)",
                 {id});
  }

  Tfconsfactventa* abrir(qlonglong id) {
    fdmfact->id_factura = QString::number(id);
    w = qobject_cast<Tfconsfactventa*>(kv::crear_ventana("Tfconsfactventa", nullptr));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QStringList columnas() { return w->DBGrid1->tabla(false).titulos; }
  // The posting review F11 shows is saved with its own button; `vistas` counts how often it showed.
  void grabar_revision(int* vistas = nullptr) {
    e.dialogos.al_ejecutar([vistas](QDialog* d) {
      auto* c = qobject_cast<Tfcontabiliza*>(d);
      if (!c) c = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(c) << d->objectName().toStdString();
      if (!c) return int(QDialog::Rejected);
      if (vistas) ++*vistas;
      c->BitBtn1->click();
      return d->result();
    });
  }

  Entorno e;
  QPointer<Tfconsfactventa> w;
};

TEST_F(ConsFactura, TotalesDeLaFacturaYLoQueElClientePaga) {
  struct Caso {
    int id;
    const char* subtotal;
    const char* iva;
    const char* neto;
    const char* recibido;
    const char* cambio;
  };
  factura_119(500, QDate::currentDate(), "120000");
  // The demo's credit invoice: 245,710 with 28,310 VAT, 1,500 ultra-processed tax and three withholdings, all of
  // them off what the customer pays (the demo names no self-withholding date), as the counter's receipt takes them;
  // nothing was handed over for it. The first was paid without a receipt: 1,000 over its net came back as change.
  const Caso casos[] = {{500, "100,000.00", "19,000.00", "119,000.00", "120,000.00", "1,000.00"},
                        {60, "215,900.00", "28,310.00", "234,063.59", "", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(abrir(c.id)) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_TRUE(fdmfact->id_factura.isEmpty()) << "the key is taken";
    EXPECT_EQ(w->Subtotal->text(), c.subtotal);
    EXPECT_EQ(w->EIva->text(), c.iva);
    EXPECT_EQ(w->Neto->text(), c.neto);
    EXPECT_EQ(w->ERecibido->text(), c.recibido);
    EXPECT_EQ(w->Cambio->text(), c.cambio);
    delete w.data();
  }
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

// The prompt-payment discounts that have a rate, each with its last day and amount, and the freight: the row
// shows only on an invoice that has any.
TEST_F(ConsFactura, DescuentosPorProntoPagoYFlete) {
  factura_119(501, QDate(2026, 12, 10), "119000");
  ASSERT_TRUE(abrir(501));
  EXPECT_TRUE(w->PDtoFinanciero->isHidden());
  delete w.data();
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS SET FACT_DTOFPOR = 3, FACT_DTOFMONTO = 3000, FACT_DTOFFECHA = DATE '2026-12-20', "
               "FACT_DTOF1 = 1.5, FACT_DTOF1M = 1500, FACT_DTOF1FEC = DATE '2026-12-31', FACT_DTOF2 = 0, "
               "FACT_DTOF2M = 700, FACT_DTOF2FEC = DATE '2027-01-05', FACT_VRFLETE = 12500 WHERE FACT_ID = 501");
  ASSERT_TRUE(abrir(501));
  EXPECT_FALSE(w->PDtoFinanciero->isHidden());
  EXPECT_EQ(w->EDtoFinanciero->text(), "2026/12/20: 3.00% 3,000.00;  2026/12/31: 1.50% 1,500.00");
  EXPECT_EQ(w->EFlete->text(), "12,500.00");
  delete w.data();
  // freight only: the discounts' field goes
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_DTOFPOR = 0, FACT_DTOF1 = 0 WHERE FACT_ID = 501");
  ASSERT_TRUE(abrir(501));
  EXPECT_FALSE(w->PDtoFinanciero->isHidden());
  EXPECT_TRUE(w->EDtoFinanciero->isHidden());
  EXPECT_FALSE(w->EFlete->isHidden());
}

TEST_F(ConsFactura, LineasConPrecioNetoCostoPesoYBasesDeIva) {
  ASSERT_TRUE(abrir(60));
  EXPECT_EQ(w->ENumero->text(), "FV 00000009");
  EXPECT_EQ(w->ENombre->text(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(w->DBGrid1->nombre_archivo, "facturaFV00000009");
  kv::TablaGrilla t = w->DBGrid1->tabla(false);
  ASSERT_EQ(t.filas.size(), 5u);
  const int neto = int(t.titulos.indexOf("Pr. Neto")), total = int(t.titulos.indexOf("Total"));
  ASSERT_GE(neto, 0);
  ASSERT_GE(total, 0);
  // 2,500 less 250 of discount; 3,000 less the 1,000 additional discount spread over 24 units.
  EXPECT_EQ(t.filas[0][neto].texto, "2,250.00");
  EXPECT_EQ(t.filas[1][neto].texto, "2,958.33");
  EXPECT_EQ(t.filas[1][total].texto, "84,490.00");
  EXPECT_EQ(t.filas[2][total].texto, "59,520.00");

  // Shift+F11: what each line earned, from the article's average cost.
  QTest::keyClick(w->DBGrid1, Qt::Key_F11, Qt::ShiftModifier);
  ASSERT_TRUE(w->PUtilidad->isVisible());
  kv::TablaGrilla u = w->DBGridUtilidad->tabla(false);
  EXPECT_EQ(u.titulos, QStringList({"Artículo", "Cantidad", "Unidad", "Pr. Neto", "Costo unit.", "Utilidad"}));
  ASSERT_EQ(u.filas.size(), 5u);
  const Decimal costo = kv::decimal_de(w->CDetalle->valor(0, "FADE_COSTO"));
  EXPECT_EQ(kv::decimal_de(w->CDetalle->valor(0, "FADE_UTILIDAD")),
            ((Decimal(2250) - costo) * Decimal(10)).redondeado(2));
  QTest::keyClick(w->DBGridUtilidad, Qt::Key_Escape);
  EXPECT_FALSE(w->PUtilidad->isVisible());
  EXPECT_TRUE(w->isVisible()) << "Esc closes the panel first";

  // Shift+F8: weight and volume of all lines, each to two decimals, shown with three.
  Decimal peso;
  for (int i = 0; i < w->CDetalle->registros(); ++i)
    peso += Decimal::fromDouble(w->CDetalle->valor(i, "FADE_PESO").toDouble()).redondeado(2);
  QTest::keyClick(w->DBGrid1, Qt::Key_F8, Qt::ShiftModifier);
  ASSERT_TRUE(w->PPesoVolumen->isVisible());
  EXPECT_EQ(w->EPesoTotal->text(), peso.toGrouped(3));
  QTest::keyClick(w->DBGrid1, Qt::Key_F5);
  EXPECT_FALSE(w->PPesoVolumen->isVisible());

  // VAT bases from the lines: exempt 22,500; 5 % on 57,000; 19 % on 71,000 + 48,000 + 15,000.
  QTest::mouseClick(w->SBBases, Qt::LeftButton);
  ASSERT_TRUE(w->PBases->isVisible());
  const auto& b = *w->CBases;
  EXPECT_EQ(b.decimal("EXENTOS"), Decimal(22500));
  EXPECT_EQ(b.decimal("PORIVA1"), Decimal(5));
  EXPECT_EQ(b.decimal("BASEIVA1"), Decimal(57000));
  EXPECT_EQ(b.decimal("IVA1"), Decimal(2850));
  EXPECT_EQ(b.decimal("BASEIVA2"), Decimal(134000));
  EXPECT_EQ(b.decimal("IVA2"), Decimal(25460));
  EXPECT_EQ(b.decimal("BASEIVA3"), Decimal());
  EXPECT_EQ(b.decimal("CONSUMO"), Decimal(2400));
  EXPECT_EQ(b.decimal("IMPUPM"), Decimal(1500));
  QTest::keyClick(w->DBGridBases, Qt::Key_F2);
  EXPECT_FALSE(w->PBases->isVisible()) << "F2 continues in the bases panel; it does not print";
  EXPECT_TRUE(abiertas().isEmpty());

  QTest::keyClick(w->DBGrid1, Qt::Key_Escape);
  EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ConsFactura, FechaAutoretenedorDeIca) {
  // 119,000 with 1,190 of ICA withheld: an invoice dated before the self-withholding date deducts it from what the
  // customer pays, one dated on that date does not, and without a date every invoice does.
  const QDate corte(2026, 6, 1);
  struct Caso {
    const char* valor;
    QDate fecha;
    const char* neto;
  };
  const Caso casos[] = {
      {"01/06/2026", corte.addDays(-1), "117,810.00"},
      {"01/06/2026", corte, "119,000.00"},
      {"2026-06-01", corte.addDays(-1), "117,810.00"},
      {"", corte.addDays(-1), "117,810.00"},  // no date: the company withholds nothing itself, the ICA comes off
  };
  int id = 510;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.valor) + " " + c.fecha.toString("yyyy-MM-dd").toStdString());
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", c.valor);
    factura_119(id, c.fecha, "0");
    kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_RTICAPOR = 1, FACT_RTICAMONTO = 1190 WHERE FACT_ID = ?", {id});
    ASSERT_TRUE(abrir(id));
    EXPECT_EQ(w->Neto->text(), c.neto);
    delete w.data();
    ++id;
  }
  // A date no one can read is named in the message and the view does not open half-computed.
  configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "31/02/2026");
  EXPECT_EQ(abrir(510), nullptr);
  EXPECT_TRUE(e.dialogos.vio("FECHA AUTORETENEDOR DE ICA")) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(ConsFactura, ColumnasSegunLaConfiguracion) {
  struct Caso {
    const char* modulo;
    const char* categoria;
    const char* clave;
    const char* valor;
    QStringList aparecen;
    QStringList desaparecen;
  };
  const Caso casos[] = {
      {"FACTURACION", "FACTURAS", "MOSTRAR MANDANTE EN DETALLE DE LA FACTURA", "SI", {"Mandante"}, {}},
      {"INVENTARIO",
       "ARTICULOS",
       "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO",
       "SI",
       {"Ent.Envase"},
       {}},
      {"FACTURACION", "FACTURAS", "MOSTRAR PRECIO DE REFERENCIA EN FACTURAS", "SI", {"Pr.Referencia"}, {}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "NO", {}, {"Bod."}},
      {"FACTURACION", "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM", "SI", {"Cajas"}, {}},
      {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", "SI", {"Factor"}, {}},
      {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", "NO", {}, {"Lote", "Vence"}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", "NO", {}, {"Dto%"}},
      {"FACTURACION", "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS", "SI", {}, {"Consumo", "Imp.UltraP."}},
      {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", "NO", {}, {"Imp.UP%"}},
      {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", "NO", {}, {"Imp.Beb.Az."}},
      {"FACTURACION", "FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES", "SI", {"Dto1", "Dto2", "Dto3"}, {}},
      {"FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO", "5", {"Dto1"}, {}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", "SI", {"Descripción"}, {}},
      // The prefix that asks base and percentage: what was billed instead of price, discount and net price.
      {"FACTURACION",
       "FACTURAS",
       "PREFIJO DE FACTURA QUE PREGUNTA BASE Y PORCENTAJE PARA EL CALCULO DEL TOTAL POR ITEM",
       "FV",
       {"Vr.Facturado", "%Pago"},
       {"Pr.Unitario", "Dto%", "Pr. Neto"}},
  };
  ASSERT_TRUE(abrir(60));
  const QStringList base = columnas();
  for (const char* siempre : {"Artículo", "Cantidad", "Unidad", "Lista", "T.Iva", "%IVA", "I.V.A.", "Total"})
    EXPECT_TRUE(base.contains(siempre)) << siempre;
  delete w.data();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    const QString antes = fdm->configuracion(c.modulo, c.categoria, c.clave);
    configurar(c.modulo, c.categoria, c.clave, c.valor);
    ASSERT_TRUE(abrir(60));
    const QStringList ahora = columnas();
    for (const QString& s : c.aparecen) {
      EXPECT_FALSE(base.contains(s)) << s.toStdString();
      EXPECT_TRUE(ahora.contains(s)) << s.toStdString();
    }
    for (const QString& s : c.desaparecen) {
      EXPECT_TRUE(base.contains(s)) << s.toStdString();
      EXPECT_FALSE(ahora.contains(s)) << s.toStdString();
    }
    delete w.data();
    configurar(c.modulo, c.categoria, c.clave, antes);
  }
}

// The header's and totals' fields that a setting shows, with what the invoice stores in them; and the line
// columns of price list, VAT rate code, containers and principal with their values.
TEST_F(ConsFactura, CamposYColumnasDeLaFacturaSegunLaConfiguracion) {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS SET FACT_DEC2799 = 1234.5, FACT_AUTOSERV = 'AUT-778', FACT_VALE = 'VALE 12' "
               "WHERE FACT_ID = 60");
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS_DETALLE SET LIPR_COD = (SELECT MIN(LIPR_COD) FROM LISTA_PRECIOS), FADE_TIVA = 10, "
               "FADE_ENTENVASE = 2, FADE_MANDANTE = '900555111' WHERE FACT_ID = 60 AND FADE_ITEM = 1");
  const QString lista =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_COD ROWS 1"))
          .trimmed();
  ASSERT_FALSE(lista.isEmpty());
  struct Caso {
    const char* clave;
    std::function<QLabel*(Tfconsfactventa*)> etiqueta;
    std::function<QLineEdit*(Tfconsfactventa*)> campo;
    const char* texto;
    const char* valor;
  };
  const Caso casos[] = {
      {"DESCONTAR IVA DE PRODUCTOS DECRETO 2799", [](auto* v) { return v->LDec2799; },
       [](auto* v) { return v->EDec2799; }, "Decreto 2799", "1,234.50"},
      {"PREGUNTAR NUMERO DE AUTORIZACION EN FACTURAS", [](auto* v) { return v->LAutoServ; },
       [](auto* v) { return v->EAutoServ; }, "A.Servicio:", "AUT-778"},
      {"IMPRIMIR VALE PARA RECLAMAR FACTURA", [](auto* v) { return v->LVale; }, [](auto* v) { return v->EVale; },
       "Marca:", "VALE 12"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    for (const char* valor : {"NO", "SI"}) {
      configurar("FACTURACION", "FACTURAS", c.clave, valor);
      ASSERT_TRUE(abrir(60)) << e.dialogos.textos().join(" | ").toStdString();
      const bool si = QString(valor) == "SI";
      EXPECT_EQ(c.etiqueta(w)->isVisible(), si);
      EXPECT_EQ(c.campo(w)->isVisible(), si);
      EXPECT_EQ(c.etiqueta(w)->text(), c.texto);
      EXPECT_EQ(c.campo(w)->text(), c.valor);
      delete w.data();
    }
  }
  configurar("FACTURACION", "FACTURAS", "MOSTRAR MANDANTE EN DETALLE DE LA FACTURA", "SI");
  configurar("INVENTARIO", "ARTICULOS", "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO", "SI");
  ASSERT_TRUE(abrir(60));
  const kv::TablaGrilla t = w->DBGrid1->tabla(false);
  auto celda = [&t](int fila, const char* titulo) {
    const qsizetype c = t.titulos.indexOf(titulo);
    return c < 0 ? QString("<sin columna>") : t.filas[size_t(fila)][size_t(c)].texto;
  };
  EXPECT_EQ(celda(0, "Lista"), lista);
  EXPECT_EQ(celda(0, "T.Iva"), "10");
  EXPECT_EQ(celda(0, "Mandante"), "900555111");
  EXPECT_EQ(celda(1, "Mandante"), "");
  EXPECT_TRUE(celda(0, "Ent.Envase").startsWith("2")) << celda(0, "Ent.Envase").toStdString();
  // The grid's order: containers after the factor, the list after the lot's expiry, the rate code before %IVA,
  // the principal last.
  EXPECT_LT(t.titulos.indexOf("Ent.Envase"), t.titulos.indexOf("Lote"));
  EXPECT_LT(t.titulos.indexOf("Vence"), t.titulos.indexOf("Lista"));
  EXPECT_EQ(t.titulos.indexOf("T.Iva") + 1, t.titulos.indexOf("%IVA"));
  EXPECT_EQ(t.titulos.last(), "Mandante");
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(ConsFactura, ImprimeNotasYCrucesConLaFacturaDeLaVista) {
  kv::registrar_ventana("Tfimprfactura", "Imprimir factura", [](QWidget*) -> QWidget* {
    abiertas() << "Tfimprfactura " + fdmfact->id_factura_impr + (fdmfact->impresion_automatica ? " auto" : "");
    fdmfact->id_factura_impr.clear();
    return nullptr;
  });
  for (const char* clase : {"Tfnotasdoc", "Tfcrucesdoc"})
    kv::registrar_ventana(clase, clase, [clase](QWidget*) -> QWidget* {
      abiertas() << QString(clase) + " " + fdm->tipo_doc + "/" + fdm->id_doc;
      fdm->tipo_doc.clear();
      fdm->id_doc.clear();
      return nullptr;
    });
  fdmfact->impresion_automatica = true;
  ASSERT_TRUE(abrir(60));
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  QTest::keyClick(w->DBGrid1, Qt::Key_F12);
  QTest::keyClick(w->DBGrid1, Qt::Key_F7);
  QTest::keyClick(w->DBGrid1, Qt::Key_F2, Qt::ControlModifier);  // keys act only without modifiers
  EXPECT_EQ(abiertas(), QStringList({"Tfimprfactura 60", "Tfnotasdoc 31/60", "Tfcrucesdoc 31/60"}));

  // Printing needs its own right.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE ACUS_MODULO = 'FACTURACION' AND ACUS_OPCION = 23");
  abiertas().clear();
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  EXPECT_TRUE(abiertas().isEmpty());
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  // F8 without labelled articles opens nothing, and says why.
  kv::ejecutar(fdm->Ketrova, "UPDATE ARTICULO SET ARTI_IMPLABF = 'N'");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGrid1, Qt::Key_F8);
  EXPECT_TRUE(fdmfact->id_factura_impr.isEmpty());
  EXPECT_EQ(e.dialogos.textos(), QStringList({"La factura no tiene artículos marcados para imprimir rótulos."}));
}

TEST_F(ConsFactura, FacturaInexistenteOSinAccesoNoAbre) {
  EXPECT_EQ(abrir(9999), nullptr);
  EXPECT_TRUE(e.dialogos.vio("No se encontró la factura a consultar"));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE ACUS_MODULO = 'FACTURACION' AND ACUS_OPCION = 21");
  EXPECT_EQ(abrir(60), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty()) << "also cleared after a refused access";
}

TEST_F(ConsFactura, F11RechazaLaVentaDeContadoSinContabilizacionEnLinea) {
  kv::ejecutar(fdm->Ketrova, "UPDATE AUTORIZACIONES SET AUTO_CONTADO = 'S' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  configurar("FACTURACION", "FACTURAS", "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO", "NO");
  ASSERT_TRUE(abrir(60));
  QTest::keyClick(w->DBGrid1, Qt::Key_F11);
  EXPECT_TRUE(
      e.dialogos.vio("la autorización de numeración está marcada como de contado, normalmente se "
                     "contabiliza mediante el cierre Zeta"));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND ENCO_IDREF = 60")
                .toInt(),
            0);
}

// Debits and credits of the invoice's voucher in one book, and the credit to one account.
struct Libro {
  Decimal debitos, creditos;
};
Libro libro(const char* tabla, int id) {
  const auto f = kv::filas(fdm->Ketrova,
                           QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO) FROM %1 D "
                                   "JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                   "WHERE E.ENCO_TIPOREF = 31 AND E.ENCO_IDREF = ?")
                               .arg(tabla),
                           {id});
  return {kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])};
}
Decimal credito(const char* cuenta, int id) {
  return kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                        "SELECT COALESCE(SUM(D.CODE_CREDITO), 0) FROM COMPROBANTE_DETALLE D "
                                        "JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                        "WHERE E.ENCO_TIPOREF = 31 AND E.ENCO_IDREF = ? AND D.CUEN_COD = ?",
                                        {id, QString(cuenta)}));
}
int comprobantes(int id) {
  return kv::valor_unico(fdm->Ketrova,
                         "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND ENCO_IDREF = ?", {id})
      .toInt();
}

TEST_F(ConsFactura, F11ContabilizaEnAmbosLibrosYLuegoPideElComprobante) {
  ASSERT_EQ(comprobantes(60), 0);
  ASSERT_TRUE(abrir(60));
  int revisiones = 0;
  grabar_revision(&revisiones);
  QTest::keyClick(w->DBGrid1, Qt::Key_F11);
  ASSERT_EQ(comprobantes(60), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(revisiones, 1);
  // 245,710: receivable less three withholdings plus the withholdings, against income, VAT per rate,
  // consumption and ultra-processed taxes.
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    SCOPED_TRACE(tabla);
    const Libro l = libro(tabla, 60);
    EXPECT_EQ(l.debitos, l.creditos);
    EXPECT_EQ(l.debitos, Decimal(245710));
  }
  EXPECT_EQ(credito("413505", 60), Decimal(213500));
  EXPECT_EQ(credito("240805", 60), Decimal(25460));
  EXPECT_EQ(credito("240810", 60), Decimal(2850));
  EXPECT_EQ(credito("246405", 60), Decimal(2400));
  EXPECT_EQ(credito("246410", 60), Decimal(1500));

  // Again: the voucher exists, so F11 opens it in the voucher editor, with no review, and posts nothing.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  QTest::keyClick(w->DBGrid1, Qt::Key_F11);
  EXPECT_EQ(comprobantes(60), 1);
  EXPECT_EQ(revisiones, 1);
  QPointer<Tfedtmovimien> editor = w->findChild<Tfedtmovimien*>();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (!editor) editor = qobject_cast<Tfedtmovimien*>(t);
  ASSERT_TRUE(editor) << fdm->barra()->texto().toStdString() << " | " << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_TIPOREF").toInt(), 31);
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_IDREF").toLongLong(), 60);
  EXPECT_EQ(editor->CDetalle->suma("CODE_DEBITO"), Decimal(245710));
  EXPECT_TRUE(fdmcnt->id_comprobante.isEmpty()) << "the editor took the voucher's key";
  delete editor.data();
}

TEST_F(ConsFactura, F11ConCuentaFaltanteDejaElErrorYNingunComprobante) {
  e.como_dueno({"DELETE FROM INTERFAZ_VENTAS_CTAS WHERE IVCT_CONCEPTO = 'INGRESOS'"});
  ASSERT_TRUE(abrir(60));
  // The review opens on the error and the cashier closes it without saving.
  QString revision;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    revision = d->metaObject()->className();
    return int(QDialog::Rejected);
  });
  QTest::keyClick(w->DBGrid1, Qt::Key_F11);
  EXPECT_EQ(revision, "Tfcontabiliza");
  EXPECT_EQ(comprobantes(60), 0);
  EXPECT_TRUE(e.dialogos.vio("Falta la cuenta de ingresos en la interfaz FACTURAS DE VENTA."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 31 AND ERRO_IDDOC = 60 AND "
                            "ERRO_TIPOORI = 31 AND ERRO_CADENA LIKE '%ingresos%'")
                .toInt(),
            1);
}

// The health-sector panel with its code lists, the form of payment with its DIAN means, the receivables
// agreement, and "Ref:" following the line the cashier moves to.
TEST_F(ConsFactura, SectorSaludFormaDePagoConvenioYReferenciaDeLinea) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO FACTURAS_SALUD (FACT_ID, FASS_PRESTADOR, FASS_MODPAGO, FASS_COPLAN, FASS_TIPOOPER, "
               "FASS_CAUSANOCONT, FASS_COPAGO, FASS_FECINI) VALUES (60, '110010001', '04', '16', 'SS-CUFE', '01', "
               "3500, '2026-11-01')");
  kv::ejecutar(fdm->Ketrova, "INSERT INTO CONVENIOS_CARTERA (CNVC_ID, CNCV_NOMBRE) VALUES (7, 'CONVENIO EMPLEADOS')");
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_CONVCART = 7 WHERE FACT_ID = 60");
  // Line 2 was sold under a customer's code; line 1 under the article's own.
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS_DETALLE SET FADE_CODBAR = 'CLI-77' WHERE FACT_ID = 60 AND FADE_ITEM = 2");
  configurar("FACTURACION", "FACTURAS", "PREGUNTAR CONVENIO DE CARTERA EN FACTURAS", "SI");
  ASSERT_TRUE(abrir(60));
  EXPECT_EQ(w->EFormaPago->text(), "EFECTIVO - EFECTIVO-Efectivo");
  EXPECT_TRUE(w->EConvenio->isVisible());
  EXPECT_EQ(w->EConvenio->text(), "CONVENIO EMPLEADOS");

  QString barras;
  fdmArt->barras_articulo("1001", barras);
  EXPECT_EQ(w->ERef->text(), barras.trimmed());
  QTest::keyClick(w->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(w->ERef->text(), "2001");

  ASSERT_TRUE(w->SBSalud->isVisible());
  QTest::mouseClick(w->SBSalud, Qt::LeftButton);
  ASSERT_TRUE(w->PSalud->isVisible());
  EXPECT_EQ(w->EPrestador->text(), "110010001");
  EXPECT_EQ(w->EModPago->text(), "Pago por evento");
  EXPECT_EQ(w->ECoPlan->text(), "Plan de beneficios en salud financiado con UPC Regimen Contributivo");
  EXPECT_EQ(w->ETipoOper->text(), "SS-CUFE");
  EXPECT_EQ(w->ECausaNoCont->text(), "Atención de urgencias");
  EXPECT_EQ(w->ECopago->text(), "3,500.00");
  EXPECT_EQ(w->EFecIni->text(), "2026/11/01");
  QTest::keyClick(w->SBContinuaSalud, Qt::Key_F5);
  EXPECT_FALSE(w->PSalud->isVisible());
  EXPECT_FALSE(w->isHidden());

  // An invoice without health data has no such button.
  delete w.data();
  ASSERT_TRUE(abrir(9));
  EXPECT_FALSE(w->SBSalud->isVisible());
  EXPECT_TRUE(w->EConvenio->text().isEmpty());
}

// Entering the customer shows the person the invoice refers to; a double-click the whole of it; a
// double-click on the order number opens the cross-references.
TEST_F(ConsFactura, ReferenciaFacturaYCrucesPorDobleClic) {
  kv::registrar_ventana("Tfcrucesdoc", "Cruces", [](QWidget*) -> QWidget* {
    abiertas() << "Tfcrucesdoc " + fdm->tipo_doc + "/" + fdm->id_doc;
    return nullptr;
  });
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS SET FACT_DETCLI = '52123456', FACT_DETCLINOM = 'MARIA PEREZ', "
               "FACT_DETCLIDIR = 'CALLE 10 # 5-20', FACT_PEDIDO = '000044' WHERE FACT_ID = 60");
  ASSERT_TRUE(abrir(60));
  EXPECT_FALSE(w->PReferencia->isVisible());
  w->ENit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w->PReferencia->isVisible());
  EXPECT_EQ(w->EDetCliNom->text(), "MARIA PEREZ");
  EXPECT_FALSE(w->PReferenciaCompleta->isVisible());
  QTest::mouseDClick(w->ENit, Qt::LeftButton);
  EXPECT_TRUE(w->PReferenciaCompleta->isVisible());
  EXPECT_EQ(w->EDetCliDir->text(), "CALLE 10 # 5-20");
  QTest::keyClick(w->ENit, Qt::Key_Escape);
  EXPECT_FALSE(w->PReferencia->isVisible());
  ASSERT_TRUE(w->EPedido->isVisible());
  QTest::mouseDClick(w->EPedido, Qt::LeftButton);
  EXPECT_EQ(abiertas(), QStringList({"Tfcrucesdoc 31/60"}));

  // Without a referred person nothing shows.
  delete w.data();
  ASSERT_TRUE(abrir(9));
  w->ENit->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(w->PReferencia->isVisible());
}

// Which copy buttons a setting or a destination brings, and "F7:Reg.WEB" pressed from the keyboard posting the
// invoice to the local HTTPS service.
TEST_F(ConsFactura, BotonesDeCopiaSegunConfiguracion) {
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    bool inv, fac, web;
  };
  const Caso casos[] = {
      {"nada",
       [this] {
         configurar("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "NO");
         configurar("FACTURACION", "FACTURAS", "URL REPLICA DE FACTURAS WEB", "");
         kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_VENTAS");
       },
       false, false, false},
      {"existencias",
       [this] {
         configurar("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
       },
       true, false, false},
      {"destino",
       [] {
         kv::ejecutar(fdm->Ketrova,
                      "INSERT INTO REPLICA_VENTAS (RPVE_COD, RPVE_PREF, RPVE_PTVT, RPVE_SERVIDOR, RPVE_PREFDES) "
                      "VALUES ('002', 'FV', 1, '/srv', 'FR')");
       },
       true, true, false},
      {"web", [this] { configurar("FACTURACION", "FACTURAS", "URL REPLICA DE FACTURAS WEB", "https://127.0.0.1:1/f"); },
       true, true, true},
      {"anulada", [] { kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = 60"); },
       false, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.preparar();
    ASSERT_TRUE(abrir(60));
    EXPECT_EQ(w->SBReplicaInv->isVisible(), c.inv);
    EXPECT_EQ(w->SBReplicaFac->isVisible(), c.fac);
    EXPECT_EQ(w->SBRegWeb->isVisible(), c.web);
    delete w.data();
  }
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(abrir(61)).empty());
}

TEST_F(ConsFactura, RegistroWebDesdeElTeclado) {
  kv::test::instalar_ca(e.inst.directorio());
  kv::secretos().guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", "tok-123456");
  kv::test::ServidorHttpsPrueba peer;
  peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = "{}"});
  configurar("FACTURACION", "FACTURAS", "URL REPLICA DE FACTURAS WEB", peer.url("/f"));
  ASSERT_TRUE(abrir(60));
  w->SBRegWeb->setFocus();
  QTest::keyClick(w->SBRegWeb, Qt::Key_Space);
  ASSERT_EQ(peer.peticiones().size(), 1u);
  EXPECT_TRUE(peer.peticiones()[0].cuerpo.contains("\"numero\": \"00000009\""));
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Factura registrada exitosamente."}));
}

class ConsFacturaServidor : public ConsFactura {
 protected:
  ConsFacturaServidor() : ConsFactura(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    ConsFactura::SetUp();
  }
};

// Two desks press F11 on one invoice at once: the other desk's posting holds the voucher counter while this one
// posts; this desk waits, is told which voucher the other made, and the invoice keeps one voucher.
TEST_F(ConsFacturaServidor, F11EnDosCajasALaVezDejaUnComprobante) {
  ASSERT_TRUE(abrir(60));
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_FACTURA(60, 1)").toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  // The other desk commits once F11 waits on its held rows.
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w->DBGrid1, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(60), 1);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith("La factura ya fue contabilizada desde otra caja: comprobante FACTURAS DE VENTA FV-"))
      << m[0].toStdString();
}

}  // namespace
