// The supplier delivery note view (Tfconsremiprov) on the demo's notes, opened through the registry as its openers
// open it and driven by keys and clicks: header, the delivery record shown or hidden, "Suma Mercancía:" with the
// header's sugary-drinks tax, the columns by their settings ("Costo Neg." by its date, the inspection columns, the
// quantity's decimals), the hand-overs of F2 and F12, the posting by its button only in both books (a second click
// opens the voucher, a cancelled note is refused), "Replica Inv" offered by its setting and never for a cancelled note,
// and the demo as shipped from the article's movements.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/consremiprov.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class VistaRemisionProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
  }
  void TearDown() override { delete w.data(); }
  Tfconsremiprov* abrir(const QString& id) {
    delete w.data();
    fdmfact->id_remision = id;
    w = qobject_cast<Tfconsremiprov*>(kv::crear_ventana("Tfconsremiprov"));
    EXPECT_TRUE(fdmfact->id_remision.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  QString campo(const QString& titulo) const {
    const auto& d = w->documento();
    for (size_t i = 0; i < d.encabezado.size(); ++i)
      if (d.encabezado[i].titulo == titulo) return w->campos[i]->text();
    for (size_t i = 0; i < d.totales.size(); ++i)
      if (d.totales[i].titulo == titulo) return w->totales[i]->text();
    ADD_FAILURE() << titulo.toStdString();
    return {};
  }
  int columna(const QString& n) const { return int(w->CEntradaDet->nombres_campos().indexOf(n)); }
  bool oculta(const QString& n) const { return w->GrDetentr->isColumnHidden(columna(n)); }
  int comprobantes(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 22 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  std::unique_ptr<Entorno> e;
  QPointer<Tfconsremiprov> w;
};

// RP 000001: its header with the delivery record, the lines and "Suma Mercancía:", which takes the header's
// sugary-drinks tax (not the lines') and leaves the consumption tax in, so it exceeds the lines' subtotals by it. RP
// 000002 has no delivery record: its four captions and boxes are hidden.
TEST_F(VistaRemisionProveedor, EncabezadoEntregaYTotales) {
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISION_PROVEEDOR SET REPR_IMPBA = 100 WHERE REPR_ID = 1");
  kv::ejecutar(
      fdm->Ketrova,
      "UPDATE REMISION_PROVEEDOR_DET SET RPVD_CONSUMO = 50, RPVD_IMPBA = 30 WHERE REPR_ID = 1 AND RPVD_ITEM = 1");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_EQ(w->windowTitle(), "Consulta de remisión proveedor");
  EXPECT_EQ(campo("Número:"), "RP 000001");
  EXPECT_EQ(campo("Proveedor:").left(9), "805017300");
  EXPECT_EQ(campo("Nro. proveedor:"), "LV-4410");
  const QString dia = QDate::currentDate().addDays(-6).toString("yyyy/MM/dd");
  EXPECT_EQ(campo("Fecha Alista:"), dia);
  EXPECT_EQ(campo("Fecha Conf:"), dia);
  EXPECT_EQ(campo("Hora Alista:"), QLocale::system().toString(QTime(8, 15), QLocale::ShortFormat));
  EXPECT_EQ(campo("Hora Conf:"), QLocale::system().toString(QTime(9, 40), QLocale::ShortFormat));
  EXPECT_TRUE(w->control("Hora Conf:")->isVisible());
  EXPECT_EQ(campo("Suma Mercancía:"), "41,900.00");  // 44,100 - 2,100 - 0 - 100
  EXPECT_EQ(w->CEntradaDet->suma("SUBTOTAL"), kv::Decimal(41920));
  EXPECT_EQ(campo("T O T A L :"), "44,100.00");
  EXPECT_EQ(w->CEntradaDet->registros(), 2);
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:1 Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_EQ(w->GrDetentr->nombre_archivo, "remiprovRP000001");
  EXPECT_TRUE(w->AdvGlowButton1->isVisible()) << "Replica Inv with the demo's setting";

  ASSERT_TRUE(abrir("2")) << mensajes();
  for (const char* t : {"Fecha Alista:", "Hora Alista:", "Fecha Conf:", "Hora Conf:"}) {
    EXPECT_FALSE(w->control(t)->isVisible()) << t;
    for (QLabel* l : w->findChildren<QLabel*>()) {
      if (l->text() == t) {
        EXPECT_FALSE(l->isVisible()) << t;
      }
    }
  }
}

// "Costo Neg." by the date COMPRAS sets (a text compared with today's as yyyy/mm/dd: empty shows it), the inspection
// columns by their setting, and the quantity's decimals: 3 gives three, 5 keeps two, and "x", no whole number, keeps
// two with a warning that names the key.
TEST_F(VistaRemisionProveedor, ColumnasPorConfiguracion) {
  const QString clave = "FECHA A PARTIR DE LA CUAL CONTROLAR COSTO DE NEGOCIACION INDEPENDIENTE DEL COSTO FACTURADO";
  const QDate hoy = QDate::currentDate();
  struct Fecha {
    QString valor;
    bool visible;
  } fechas[] = {{"", true},
                {hoy.toString("yyyy/MM/dd"), true},
                {hoy.addDays(-1).toString("yyyy/MM/dd"), true},
                {hoy.addDays(1).toString("yyyy/MM/dd"), false}};
  for (const Fecha& f : fechas) {
    SCOPED_TRACE(f.valor.toStdString());
    conf("COMPRAS", "DOCUMENTOS", clave, f.valor);
    ASSERT_TRUE(abrir("1"));
    EXPECT_EQ(!oculta("RPVD_COSTONEG"), f.visible);
  }
  const QString insp = "PREGUNTAR NIVEL DE INSPECCION Y TAMANO MUESTRA POR ITEM";
  for (const char* valor : {"SI", "NO"}) {
    conf("COMPRAS", "REMISIONES", insp, valor);
    ASSERT_TRUE(abrir("1"));
    EXPECT_EQ(oculta("RPVD_NIVINS"), QString(valor) != "SI");
    EXPECT_EQ(oculta("RPVD_MUESTRA"), QString(valor) != "SI");
  }
  struct Decimales {
    const char* valor;
    int decimales;
    bool aviso;
  } casos[] = {{"3", 3, false}, {"4", 4, false}, {"5", 2, false}, {"x", 2, true}};
  for (const Decimales& c : casos) {
    SCOPED_TRACE(c.valor);
    conf("INVENTARIO", "DOCUMENTOS", "NUMERO DE DECIMALES EN CANTIDADES", c.valor);
    e->dialogos.limpiar_registro();
    fdm->barra()->timer_vencido();
    ASSERT_TRUE(abrir("1"));
    EXPECT_EQ(w->CEntradaDet->campo("RPVD_CANT").decimales, c.decimales);
    EXPECT_EQ(w->GrDetentr->model()->index(0, columna("RPVD_CANT")).data().toString(), c.decimales == 3   ? "20.000"
                                                                                       : c.decimales == 4 ? "20.0000"
                                                                                                          : "20.00");
    const QString avisos = e->dialogos.textos().join(" | ") + fdm->barra()->texto();
    EXPECT_EQ(avisos.contains("NUMERO DE DECIMALES EN CANTIDADES"), c.aviso) << avisos.toStdString();
  }
}

// F2 and F12 hand the note over (the view closes after its print); the F11 key does nothing, the button posts the
// note in both books through the interface of RP, balanced, and a second click opens that voucher instead of posting
// again.
TEST_F(VistaRemisionProveedor, EntregasYContabilidad) {
  QStringList abiertas;
  for (const char* clase : {"Tfimprremisionc", "Tfnotasdoc", "Tfedtmovimien"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + ":" + fdmcmp->id_remision_impr + fdm->tipo_doc + fdm->id_doc;
      fdmcmp->id_remision_impr.clear();
      fdm->tipo_doc.clear();
      fdm->id_doc.clear();
      return nullptr;
    });
  ASSERT_TRUE(abrir("1")) << mensajes();
  QTest::keyClick(w->GrDetentr, Qt::Key_F12);
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_EQ(comprobantes(1), 0) << "F11 as a key does nothing";
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(abiertas, QStringList({"Tfnotasdoc:221", "Tfimprremisionc:1"}));

  ASSERT_TRUE(abrir("1")) << mensajes();
  e->dialogos.al_ejecutar([](QDialog* d) {
    auto* r = qobject_cast<Tfcontabiliza*>(d);
    if (!r) r = d->findChild<Tfcontabiliza*>();
    if (!r) return int(QDialog::Rejected);
    r->BitBtn1->click();
    return d->result();
  });
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(comprobantes(1), 1)
      << fdm->barra()->texto().toStdString() << mensajes() << " "
      << " " << kv::valor_unico(fdm->Ketrova, "SELECT LIST(ERRO_CADENA, ' / ') FROM ERRORES").toString().toStdString();
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    const auto s = kv::filas(fdm->Ketrova, QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO) FROM %1 D JOIN "
                                                   "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                                   "E.ENCO_TIPOREF = 22 AND E.ENCO_IDREF = 1")
                                               .arg(tabla));
    EXPECT_EQ(kv::decimal_de(s[0][0]), *kv::Decimal::parse("44100")) << tabla;
    EXPECT_EQ(kv::decimal_de(s[0][1]), *kv::Decimal::parse("44100")) << tabla;
  }
  kv::ejecutar(fdm->Ketrova, "UPDATE ACCESO_USUARIO SET ACUS_SI = 'S' WHERE USER_COD = 'CAJERO'");
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', "
               "'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  abiertas.clear();
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(comprobantes(1), 1);
  EXPECT_EQ(abiertas.size(), 1) << mensajes() << abiertas.join(" ").toStdString();
}

// "Replica Inv" is offered by its setting, and never for a cancelled note, which shows its stamp and whose posting is
// refused with nothing posted; an unknown note is said.
TEST_F(VistaRemisionProveedor, AnuladaYReplicaInv) {
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "NO");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_FALSE(w->AdvGlowButton1->isVisible());
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  ASSERT_TRUE(abrir("1")) << mensajes();
  EXPECT_TRUE(w->AdvGlowButton1->isVisible());
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISION_PROVEEDOR SET REPR_ANULADO = 'S' WHERE REPR_ID = 2");
  ASSERT_TRUE(abrir("2")) << mensajes();
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_FALSE(w->AdvGlowButton1->isVisible());
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CONTABIL_REMIPROV(2, 1)").toInt(), 0)
      << "the procedure posts no cancelled note either";
  EXPECT_EQ(comprobantes(2), 0);

  fdmfact->id_remision = "999";
  e->dialogos.limpiar_registro();
  EXPECT_FALSE(kv::crear_ventana("Tfconsremiprov"));
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se encontró la remisión indicada."}));
}

// The demo as shipped: the yoghurt's movements list RP 000001 and F4 opens its view with each lot's expiry, readable
// at the main window's size with its lines in sight.
TEST_F(VistaRemisionProveedor, DemoDesdeLosMovimientos) {
  kv::registrar_ventanas_articles();
  fdm->codigo_articulo = "3001";
  fdm->fecha_inicial = QDate::currentDate().addDays(-90).toString("yyyy/MM/dd");
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov->DBGrid1, Qt::Key_F5);
  ASSERT_TRUE(mov->CMovarti->localizar(QStringList{"PREFIJO", "NUMERO"}, {"RP", "000001"}));
  QTest::keyClick(mov->DBGrid1, Qt::Key_F4);
  const auto vistas = mov->findChildren<Tfconsremiprov*>();
  ASSERT_EQ(vistas.size(), 1u) << mensajes();
  w = vistas[0];
  EXPECT_EQ(campo("Número:"), "RP 000001");
  // The first lot's expiry under "Vence"; the lot of year 9999 never expires and shows none, as on the print.
  EXPECT_EQ(w->CEntradaDet->valor(0, "LOTE_VENCE").toDate(), QDate::currentDate().addDays(60));
  EXPECT_TRUE(w->CEntradaDet->valor(1, "LOTE_VENCE").isNull());
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_GE(w->GrDetentr->viewport()->height(), 3 * w->GrDetentr->verticalHeader()->defaultSectionSize());
  delete mov.data();
}

}  // namespace
