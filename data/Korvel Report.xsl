<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns a Korvel report into a printable HTML page: one block per portfolio
     with its performance, holdings, dividends, sales, interest, cash and
     capital history as tables. A figure the report leaves out shows as "n/a".
     The "id" of this element is the file's version; the update service offers
     newer ones. -->
<xsl:stylesheet version="1.0" id="1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:template match="/Report">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="concat(@product, ' report: ', @title)"/></title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; margin: 1.5em; color: #000; }
          h1 { font-size: 16pt; margin-bottom: 0.2em; }
          h2 { font-size: 13pt; margin-top: 1.6em; border-bottom: 1px solid #444; }
          h3 { font-size: 11pt; margin: 1.2em 0 0.3em 0; }
          p.period { margin-top: 0; color: #333; }
          table { border-collapse: collapse; margin-bottom: 0.6em; }
          th, td { border: 1px solid #999; padding: 2px 6px; }
          th { background: #e8e8e8; text-align: left; }
          td.num, th.num { text-align: right; white-space: nowrap; }
          tr.total td { font-weight: bold; border-top: 2px solid #444; }
          p.none { font-style: italic; color: #555; margin: 0.2em 0 0.6em 0; }
          div.portfolio { page-break-inside: auto; }
          @media print { body { margin: 0; } h2 { page-break-before: auto; } tr { page-break-inside: avoid; } }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="concat(@product, ' report: ', @title)"/></h1>
        <p class="period">
          <xsl:value-of select="concat('From ', @from, ' to ', @to, '; holdings at ', @heldAt)"/>
        </p>
        <xsl:if test="not(PortfolioReport)">
          <p class="none">There are no portfolios.</p>
        </xsl:if>
        <xsl:apply-templates select="PortfolioReport"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="PortfolioReport">
    <div class="portfolio">
      <h2><xsl:value-of select="@name"/></h2>
      <xsl:apply-templates select="PerformanceReport"/>
      <xsl:apply-templates select="SharesHeldAt"/>
      <xsl:apply-templates select="DividendsReport"/>
      <xsl:apply-templates select="SalesReport"/>
      <xsl:apply-templates select="InterestsReport"/>
      <xsl:apply-templates select="CashReport"/>
      <xsl:apply-templates select="CapitalHistory"/>
    </div>
  </xsl:template>

  <xsl:template match="PerformanceReport">
    <h3>Performance</h3>
    <table class="performance">
      <tr><th>Capital at <xsl:value-of select="@startDate"/></th>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@startCapital"/><xsl:with-param name="field" select="'startCapital'"/></xsl:call-template></tr>
      <tr><th>Cash paid in less taken out</th>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@netDeposits"/><xsl:with-param name="field" select="'netDeposits'"/></xsl:call-template></tr>
      <tr><th>Capital at <xsl:value-of select="@endDate"/></th>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@endCapital"/><xsl:with-param name="field" select="'endCapital'"/></xsl:call-template></tr>
      <tr class="total"><th>Gain</th>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@gain"/><xsl:with-param name="field" select="'gain'"/></xsl:call-template></tr>
      <tr><th>Return</th>
          <xsl:call-template name="percent"><xsl:with-param name="value" select="@returnPercent"/><xsl:with-param name="field" select="'returnPercent'"/></xsl:call-template></tr>
    </table>
  </xsl:template>

  <xsl:template match="SharesHeldAt">
    <h3>Shares held at <xsl:value-of select="@date"/></h3>
    <xsl:choose>
      <xsl:when test="ShareHeldAt">
        <table class="holdings">
          <tr><th>Code</th><th class="num">Number</th><th class="num">Cost</th><th class="num">Price</th>
              <th class="num">Value</th><th class="num">Gain</th><th class="num">Gain %</th></tr>
          <xsl:for-each select="ShareHeldAt">
            <tr class="row">
              <td class="code"><xsl:value-of select="@code"/></td>
              <xsl:call-template name="number"><xsl:with-param name="value" select="@number"/><xsl:with-param name="field" select="'number'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@cost"/><xsl:with-param name="field" select="'cost'"/></xsl:call-template>
              <xsl:call-template name="price"><xsl:with-param name="value" select="@price"/><xsl:with-param name="field" select="'price'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@gain"/><xsl:with-param name="field" select="'gain'"/></xsl:call-template>
              <xsl:call-template name="percent"><xsl:with-param name="value" select="@gainPercent"/><xsl:with-param name="field" select="'gainPercent'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
          <xsl:for-each select="SharesHeldAtTotals">
            <tr class="total">
              <td>Total</td><td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@cost"/><xsl:with-param name="field" select="'cost'"/></xsl:call-template>
              <td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@gain"/><xsl:with-param name="field" select="'gain'"/></xsl:call-template>
              <xsl:call-template name="percent"><xsl:with-param name="value" select="@gainPercent"/><xsl:with-param name="field" select="'gainPercent'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No shares were held.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="DividendsReport">
    <xsl:variable name="franking" select="/Report/@frankingCredits = 'yes'"/>
    <h3>Dividends</h3>
    <xsl:choose>
      <xsl:when test="DividendReport">
        <table class="dividends">
          <tr><th>Date</th><th>Code</th><th class="num">On number held</th><th class="num">Rate</th>
              <th class="num">Value</th>
              <xsl:if test="$franking"><th class="num">% Franked</th><th class="num">Franking credit</th></xsl:if>
              <th>Received as</th><th>Foreign source</th><th class="num">Withholding tax</th></tr>
          <xsl:for-each select="DividendReport">
            <xsl:sort select="@date"/>
            <tr class="row">
              <td class="date"><xsl:value-of select="@date"/></td>
              <td class="code"><xsl:value-of select="@code"/></td>
              <xsl:call-template name="number"><xsl:with-param name="value" select="@number"/><xsl:with-param name="field" select="'number'"/></xsl:call-template>
              <td class="num rate"><xsl:value-of select="@rate"/></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template>
              <xsl:if test="$franking">
                <td class="num percentFranked"><xsl:value-of select="concat(@percentFranked, '%')"/></td>
                <xsl:call-template name="money"><xsl:with-param name="value" select="@frankingCredit"/><xsl:with-param name="field" select="'frankingCredit'"/></xsl:call-template>
              </xsl:if>
              <td class="receivedAs"><xsl:value-of select="@receivedAs"/></td>
              <td class="foreignSource"><xsl:value-of select="@foreignSource"/></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@withholdingTax"/><xsl:with-param name="field" select="'withholdingTax'"/><xsl:with-param name="blank" select="true()"/></xsl:call-template>
            </tr>
          </xsl:for-each>
          <xsl:for-each select="TotalDividends">
            <tr class="total">
              <td>Total</td><td></td><td></td><td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template>
              <xsl:if test="$franking">
                <td></td>
                <xsl:call-template name="money"><xsl:with-param name="value" select="@frankingCredit"/><xsl:with-param name="field" select="'frankingCredit'"/></xsl:call-template>
              </xsl:if>
              <td></td><td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@withholdingTax"/><xsl:with-param name="field" select="'withholdingTax'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No dividends were received in the period.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="SalesReport">
    <h3>Sales</h3>
    <xsl:choose>
      <xsl:when test="SaleReport">
        <table class="sales">
          <tr><th>Code</th><th>Bought</th><th>Sold</th><th class="num">Days held</th><th class="num">Number</th>
              <th class="num">Buy price</th><th class="num">Sell price</th><th class="num">Cost</th>
              <th class="num">Proceeds</th><th class="num">Brokerage</th><th class="num">Profit</th>
              <th class="num">Profit %</th></tr>
          <xsl:for-each select="SaleReport">
            <xsl:sort select="@sellDate"/>
            <tr class="row">
              <td class="code"><xsl:value-of select="@code"/></td>
              <td class="date"><xsl:value-of select="@buyDate"/></td>
              <td class="date"><xsl:value-of select="@sellDate"/></td>
              <td class="num daysHeld"><xsl:value-of select="@daysHeld"/></td>
              <xsl:call-template name="number"><xsl:with-param name="value" select="@number"/><xsl:with-param name="field" select="'number'"/></xsl:call-template>
              <xsl:call-template name="price"><xsl:with-param name="value" select="@buyPrice"/><xsl:with-param name="field" select="'buyPrice'"/></xsl:call-template>
              <xsl:call-template name="price"><xsl:with-param name="value" select="@sellPrice"/><xsl:with-param name="field" select="'sellPrice'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@cost"/><xsl:with-param name="field" select="'cost'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@proceeds"/><xsl:with-param name="field" select="'proceeds'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@brokerage"/><xsl:with-param name="field" select="'brokerage'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@profit"/><xsl:with-param name="field" select="'profit'"/></xsl:call-template>
              <xsl:call-template name="percent"><xsl:with-param name="value" select="@profitPercent"/><xsl:with-param name="field" select="'profitPercent'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
          <xsl:for-each select="TotalSales">
            <tr class="total">
              <td>Total</td><td></td><td></td><td></td><td></td><td></td><td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@cost"/><xsl:with-param name="field" select="'cost'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@proceeds"/><xsl:with-param name="field" select="'proceeds'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@brokerage"/><xsl:with-param name="field" select="'brokerage'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@profit"/><xsl:with-param name="field" select="'profit'"/></xsl:call-template>
              <td></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No shares were sold in the period.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="InterestsReport">
    <h3>Interest</h3>
    <xsl:choose>
      <xsl:when test="InterestReport">
        <table class="interest">
          <tr><th>Date</th><th>Description</th><th class="num">Amount</th></tr>
          <xsl:for-each select="InterestReport">
            <xsl:sort select="@date"/>
            <tr class="row">
              <td class="date"><xsl:value-of select="@date"/></td>
              <td class="description"><xsl:value-of select="@description"/></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
          <xsl:for-each select="TotalInterest">
            <tr class="total"><td>Total</td><td></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@value"/><xsl:with-param name="field" select="'value'"/></xsl:call-template></tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No interest was received in the period.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="CashReport">
    <h3>Cash reserve</h3>
    <table class="cash">
      <tr><th>Date</th><th>Description</th><th class="num">Credit</th><th class="num">Debit</th></tr>
      <tr class="opening"><td></td><td>Opening balance</td>
        <xsl:call-template name="money"><xsl:with-param name="value" select="@openingBalance"/><xsl:with-param name="field" select="'openingBalance'"/></xsl:call-template><td></td></tr>
      <xsl:for-each select="CashEventReport">
        <tr class="row">
          <td class="date"><xsl:value-of select="@date"/></td>
          <td class="description"><xsl:value-of select="@description"/></td>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@credit"/><xsl:with-param name="field" select="'credit'"/><xsl:with-param name="blank" select="true()"/></xsl:call-template>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@debit"/><xsl:with-param name="field" select="'debit'"/><xsl:with-param name="blank" select="true()"/></xsl:call-template>
        </tr>
      </xsl:for-each>
      <xsl:for-each select="TotalCash">
        <tr class="total"><td></td><td>Total</td>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@credits"/><xsl:with-param name="field" select="'credits'"/></xsl:call-template>
          <xsl:call-template name="money"><xsl:with-param name="value" select="@debits"/><xsl:with-param name="field" select="'debits'"/></xsl:call-template></tr>
      </xsl:for-each>
      <tr class="closing"><td></td><td>Closing balance</td>
        <xsl:call-template name="money"><xsl:with-param name="value" select="@closingBalance"/><xsl:with-param name="field" select="'closingBalance'"/></xsl:call-template><td></td></tr>
    </table>
  </xsl:template>

  <xsl:template match="CapitalHistory">
    <h3>Capital</h3>
    <xsl:choose>
      <xsl:when test="CapitalAt">
        <table class="capital">
          <tr><th>Date</th><th class="num">Cash</th><th class="num">Shares</th><th class="num">Total</th>
              <th class="num">Paid in less taken out since the line before</th></tr>
          <xsl:for-each select="CapitalAt">
            <tr class="row">
              <td class="date"><xsl:value-of select="@date"/></td>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@cash"/><xsl:with-param name="field" select="'cash'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@shares"/><xsl:with-param name="field" select="'shares'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@total"/><xsl:with-param name="field" select="'total'"/></xsl:call-template>
              <xsl:call-template name="money"><xsl:with-param name="value" select="@netDeposits"/><xsl:with-param name="field" select="'netDeposits'"/></xsl:call-template>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No daily capital records cover the period.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A figure in its cell, classed by the report's name for it; a figure the
       report left out is "n/a", or nothing where blank is set. -->
  <xsl:template name="figure">
    <xsl:param name="value"/>
    <xsl:param name="field"/>
    <xsl:param name="pattern"/>
    <xsl:param name="suffix" select="''"/>
    <xsl:param name="blank" select="false()"/>
    <td class="num {$field}">
      <xsl:choose>
        <xsl:when test="string($value) != ''"><xsl:value-of select="concat(format-number($value, $pattern), $suffix)"/></xsl:when>
        <xsl:when test="not($blank)">n/a</xsl:when>
      </xsl:choose>
    </td>
  </xsl:template>

  <xsl:template name="money">
    <xsl:param name="value"/>
    <xsl:param name="field"/>
    <xsl:param name="blank" select="false()"/>
    <xsl:call-template name="figure">
      <xsl:with-param name="value" select="$value"/><xsl:with-param name="field" select="$field"/>
      <xsl:with-param name="pattern" select="'#,##0.00;-#,##0.00'"/><xsl:with-param name="blank" select="$blank"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="number">
    <xsl:param name="value"/>
    <xsl:param name="field"/>
    <xsl:call-template name="figure">
      <xsl:with-param name="value" select="$value"/><xsl:with-param name="field" select="$field"/>
      <xsl:with-param name="pattern" select="'#,##0.##;-#,##0.##'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="price">
    <xsl:param name="value"/>
    <xsl:param name="field"/>
    <xsl:call-template name="figure">
      <xsl:with-param name="value" select="$value"/><xsl:with-param name="field" select="$field"/>
      <xsl:with-param name="pattern" select="'#,##0.0000;-#,##0.0000'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="percent">
    <xsl:param name="value"/>
    <xsl:param name="field"/>
    <xsl:call-template name="figure">
      <xsl:with-param name="value" select="$value"/><xsl:with-param name="field" select="$field"/>
      <xsl:with-param name="pattern" select="'0.00;-0.00'"/><xsl:with-param name="suffix" select="'%'"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
