// The tax registry import: the PDF's words arranged into the numbered lines of the form, the line map filling a
// third party (legal and natural persons, the edge cases of each rule, the message of each missing line), and
// "Lee RUT" of the new third party window on a PDF the test draws with the form's fields in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "customers/nvotercero.h"
#include "customers/registro.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/rut.h"

using kv::test::Entorno;

namespace kv::test {

// A PDF with each given line drawn at its row of the form (row n at n times the pitch): empty texts leave the
// row empty. `por_pagina` rows go on each page.
QByteArray pdf_de_lineas(const QStringList& lineas, int por_pagina = 60) {
  QByteArray datos;
  {
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QPdfWriter w(&b);
    w.setResolution(72);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    QFont f("DejaVu Sans");
    f.setPixelSize(8);
    p.setFont(f);
    for (int i = 0; i < lineas.size(); ++i) {
      if (i > 0 && i % por_pagina == 0) w.newPage();
      p.drawText(QPointF(20, 20 + 12 * (i % por_pagina)), lineas.at(i));
    }
  }
  return datos;
}

}  // namespace kv::test

namespace {

// The lines of a RUT the way the form lays them out (its two title rows give the row pitch): row 7 the NIT, 13 the
// person type, 21 the name, then city, address, e-mail and phones (two rows further down for a natural person).
QStringList formulario(bool juridica, const QString& nombre, const QString& direccion = "CARRERA 30 # 45-12") {
  QStringList l(juridica ? 37 : 39, QString());
  l[0] = "Formulario del Registro Único Tributario";
  l[1] = "Espacio reservado para la DIAN";
  l[6] = "8 0 0 9 8 7 6 5 4 2 Impuestos de Bogotá";
  l[12] = juridica ? "24. Tipo de contribuyente Persona jurídica 1" : "24. Tipo de contribuyente Persona natural 2";
  l[20] = nombre;
  const int d = juridica ? 0 : 2;
  l[28 + d] = "COLOMBIA 1 6 9 Antioquia 0 5 Medellín 0 0 1";
  l[32 + d] = direccion;
  l[34 + d] = "42. Correo electrónico compras @ cliente.com.co";
  l[36 + d] = "43. Código postal 050021 44. Teléfono 1 6042223344 45. Teléfono 2 3004445566";
  return l;
}

using Campos = QMap<QString, QString>;

Campos importar(const QStringList& lineas, QString* error = nullptr) {
  Campos r;
  try {
    kv::rut::importar(lineas, [&](const QString& c, const QString& v) { r[c] = v; });
  } catch (const kv::rut::ErrorRut& e) {
    if (error) *error = QString::fromUtf8(e.what());
  }
  return r;
}

TEST(MapaRut, PersonaJuridicaYNatural) {
  Campos j = importar(formulario(true, "FERRETERIA LA 14 S.A.S."));
  EXPECT_EQ(j["TERC_NIT"], "800987654");
  EXPECT_EQ(j["TERC_DV"], "2");
  EXPECT_EQ(j["TERC_TIPOID"], "J");
  EXPECT_EQ(j["TERC_NOM"], "FERRETERIA LA 14 S.A.S.");
  EXPECT_EQ(j["PAIS_ID"], "169");
  EXPECT_EQ(j["CIUD_COD"], "05001") << "3 + 2 + 3 digits: the city is the last five";
  EXPECT_EQ(j["TERC_DIR"], "CARRERA 30 # 45-12");
  EXPECT_EQ(j["TERC_EMAIL"], "compras@cliente.com.co");
  EXPECT_EQ(j["TERC_ZONAPOSTAL"], "050021");
  EXPECT_EQ(j["TERC_TEL"], "6042223344");
  EXPECT_EQ(j["TERC_CEL"], "3004445566");
  EXPECT_FALSE(j.contains("TERC_APELLIDO1"));

  Campos n = importar(formulario(false, "GOMEZ   RESTREPO MARIA  ISABEL"));
  EXPECT_EQ(n["TERC_TIPOID"], "N");
  EXPECT_EQ(n["TERC_APELLIDO1"], "GOMEZ");
  EXPECT_EQ(n["TERC_APELLIDO2"], "RESTREPO");
  EXPECT_EQ(n["TERC_NOMBRE1"], "MARIA");
  EXPECT_EQ(n["TERC_NOMBRE2"], "ISABEL");
  EXPECT_EQ(n["CIUD_COD"], "05001");
  EXPECT_EQ(n["TERC_CEL"], "3004445566");
}

TEST(MapaRut, CasosDeCadaRegla) {
  // Line 7 without "Impuestos": no NIT and no check digit.
  QStringList l = formulario(true, "X");
  l[6] = "8 0 0 9 8 7 6 5 4 2";
  Campos c = importar(l);
  EXPECT_EQ(c.value("TERC_NIT", "?"), "");
  EXPECT_EQ(c.value("TERC_DV", "?"), "");
  // Fewer than five digits give a shorter city code.
  l = formulario(true, "X");
  l[28] = "1 6 9 9";
  EXPECT_EQ(importar(l)["CIUD_COD"], "1699");
  // Runs of eight blanks end single; nine leave two.
  EXPECT_EQ(importar(formulario(true, "X", "CALLE 8" + QString(8, ' ') + "# 1"))["TERC_DIR"], "CALLE 8 # 1");
  EXPECT_EQ(importar(formulario(true, "X", "CALLE 9" + QString(9, ' ') + "# 1"))["TERC_DIR"], "CALLE 9  # 1");
  // A person's name of three words fills three parts and the import goes on.
  c = importar(formulario(false, "GOMEZ MARIA ISABEL"));
  EXPECT_EQ(c["TERC_NOMBRE1"], "ISABEL");
  EXPECT_FALSE(c.contains("TERC_NOMBRE2"));
  EXPECT_EQ(c["TERC_DIR"], "CARRERA 30 # 45-12");
}

TEST(MapaRut, UnTextoCortoParaEnCadaPasoConSuMensaje) {
  struct Caso {
    bool juridica;
    int lineas;
    QString mensaje, ultimo_campo;
  } casos[] = {
      {true, 6, "No se encontró el campo NIT", ""},
      {true, 12, "No se encontró el tipo de persona", "TERC_NIT"},
      {true, 20, "No se encontró la razón social", "TERC_TIPOID"},
      {false, 20, "No se encontraron apellidos y nombres", "TERC_TIPOID"},
      {true, 28, "No se encontro el código de municipio", "TERC_NOM"},
      {false, 30, "No se encontro el código de municipio", "TERC_NOMBRE2"},
      {true, 32, "No se encontró la dirección", "CIUD_COD"},
      {false, 34, "No se encontró la dirección", "CIUD_COD"},
      {true, 34, "Línea fuera de rango", "TERC_DIR"},
      {true, 36, "Línea fuera de rango", "TERC_EMAIL"},
      {false, 38, "Línea fuera de rango", "TERC_EMAIL"},
  };
  for (const Caso& c : casos) {
    QString error;
    Campos r = importar(formulario(c.juridica, "GOMEZ RESTREPO MARIA ISABEL").mid(0, c.lineas), &error);
    EXPECT_EQ(error, c.mensaje) << c.lineas;
    if (!c.ultimo_campo.isEmpty()) {
      EXPECT_TRUE(r.contains(c.ultimo_campo)) << c.lineas;
    }
  }
}

TEST(LineasPdf, LasPalabrasDeCadaFilaEnSuLineaYLasFilasVacias) {
  const QStringList l = formulario(true, "FERRETERIA LA 14 S.A.S.");
  const QStringList leidas = kv::rut::lineas_pdf_datos(kv::test::pdf_de_lineas(l));
  ASSERT_GE(leidas.size(), 37) << leidas.join("\n").toStdString();
  EXPECT_EQ(leidas.mid(0, 37), l);
  Campos c = importar(leidas);
  EXPECT_EQ(c["TERC_NIT"], "800987654");
  EXPECT_EQ(c["CIUD_COD"], "05001");
  EXPECT_EQ(c["TERC_TEL"], "6042223344");
}

TEST(LineasPdf, UnArchivoQueNoEsPdfOSinTexto) {
  QString error;
  try {
    kv::rut::lineas_pdf_datos("esto no es un pdf");
  } catch (const kv::rut::ErrorRut& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "El archivo elegido no es un RUT en PDF que se pueda leer.");
  error.clear();
  try {
    kv::rut::lineas_pdf_datos(kv::test::pdf_de_lineas({"", ""}));
  } catch (const kv::rut::ErrorRut& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "El PDF elegido no contiene texto: no es el RUT descargado de la DIAN.");
}

class LeeRut : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
  }
  void TearDown() override { delete w.data(); }
  Entorno e;
  QPointer<Tfnvotercero> w;
  QTemporaryDir dir;
};

TEST_F(LeeRut, LlenaElTerceroDesdeElPdfElegido) {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_ACTIVA) VALUES ('05001', 'MEDELLIN', 'S') "
               "MATCHING (CIUD_COD)");
  w = qobject_cast<Tfnvotercero*>(kv::crear_ventana("Tfnvotercero"));
  ASSERT_TRUE(w);
  w->show();
  const QString ruta = dir.filePath("rut natural.pdf");
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kv::test::pdf_de_lineas(formulario(false, "GOMEZ RESTREPO MARIA")));
  f.close();
  e.dialogos.dar_archivo(ruta);
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(w->ENit->text(), "800987654");
  EXPECT_EQ(w->EDv->text(), "2");
  EXPECT_EQ(w->CBTipoid->currentData().toString(), "N");
  EXPECT_TRUE(w->EApellido1->isEnabled());
  EXPECT_EQ(w->EApellido1->text(), "GOMEZ");
  EXPECT_EQ(w->ENombre1->text(), "MARIA");
  EXPECT_EQ(w->CBCiudad->currentData().toString(), "05001");
  EXPECT_EQ(w->CTercero->texto("TERC_CIU"), "MEDELLIN");
  EXPECT_EQ(w->EEmail->text(), "compras@cliente.com.co");
  EXPECT_EQ(w->ECelular->text(), "3004445566");

  // A file that is no PDF: its message, the fields as they were.
  const QString otro = dir.filePath("nota.txt");
  QFile t(otro);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("texto");
  t.close();
  e.dialogos.limpiar_registro();
  e.dialogos.dar_archivo(otro);
  QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
  EXPECT_TRUE(e.dialogos.vio("El archivo elegido no es un RUT en PDF que se pueda leer."));
  EXPECT_EQ(w->ENit->text(), "800987654");
}

TEST_F(LeeRut, UnNitYaRegistradoSeVaciaYLaLecturaSigue) {
  w = qobject_cast<Tfnvotercero*>(kv::crear_ventana("Tfnvotercero"));
  ASSERT_TRUE(w);
  QStringList l = formulario(true, "FERRETERIA EL TORNILLO S.A.S.");
  l[6] = "8 0 0 1 2 3 4 5 6 5 Impuestos de Bogotá";
  w->importar_rut(l);
  EXPECT_TRUE(e.dialogos.vio("El Nit ya está Registrado."));
  EXPECT_EQ(w->ENit->text(), "");
  EXPECT_EQ(w->ENombre->text(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(w->ETelefono->text(), "6042223344");
}

}  // namespace
