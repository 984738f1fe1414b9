<?xml version="1.0" encoding="UTF-8"?>
<!-- Maps the sample dealer system's deals, as the translator writes them by SampleExport.tdf,
     to rows of the deal import: one REGT element a deal, its children named like the import
     table's fields. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>
  <xsl:template match="/Deals">
    <Result>
      <xsl:for-each select="Deal">
        <REGT>
          <Control><xsl:value-of select="DealNumber"/></Control>
          <Own1Type><xsl:value-of select="BuyerType"/></Own1Type>
          <Own1LastName><xsl:value-of select="BuyerLastName"/></Own1LastName>
          <Own1FirstName><xsl:value-of select="BuyerFirstName"/></Own1FirstName>
          <Own1MiddleName><xsl:value-of select="BuyerMiddleName"/></Own1MiddleName>
          <Own2LastName><xsl:value-of select="CoBuyerLastName"/></Own2LastName>
          <Own2FirstName><xsl:value-of select="CoBuyerFirstName"/></Own2FirstName>
          <OwnAddress1><xsl:value-of select="Address"/></OwnAddress1>
          <OwnCity><xsl:value-of select="City"/></OwnCity>
          <OwnState><xsl:value-of select="State"/></OwnState>
          <OwnZIP><xsl:value-of select="translate(Zip, '-', '')"/></OwnZIP>
          <OwnCounty><xsl:value-of select="County"/></OwnCounty>
          <VehVIN><xsl:value-of select="VIN"/></VehVIN>
          <VehYear><xsl:value-of select="ModelYear"/></VehYear>
          <VehMake><xsl:value-of select="Make"/></VehMake>
          <VehOdom><xsl:value-of select="Odometer"/></VehOdom>
          <!-- The export's sale date is month, day, year. -->
          <NotaryDate>
            <xsl:value-of select="concat(substring(SaleDate, 5, 4), substring(SaleDate, 1, 4))"/>
          </NotaryDate>
          <xsl:choose>
            <xsl:when test="normalize-space(LienholderName) != ''">
              <LienNames>1</LienNames>
              <Lien1LastName><xsl:value-of select="LienholderName"/></Lien1LastName>
              <Lien1Address><xsl:value-of select="LienholderAddress"/></Lien1Address>
              <Lien1City><xsl:value-of select="LienholderCity"/></Lien1City>
              <Lien1State><xsl:value-of select="LienholderState"/></Lien1State>
              <Lien1ZIP><xsl:value-of select="LienholderZip"/></Lien1ZIP>
            </xsl:when>
            <xsl:otherwise>
              <LienNames>N</LienNames>
            </xsl:otherwise>
          </xsl:choose>
        </REGT>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
