<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns a Korvel report into a printable HTML page: one block per portfolio
     with its performance, holdings, dividends, sales, interest, cash and
     capital history as tables, and a chart of its daily capital drawn as
     inline SVG. The page needs no other file, script or address. A figure the
     report leaves out shows as "n/a". The "id" of this element is the file's
     version; the update service offers newer ones. -->
<xsl:stylesheet version="1.0" id="3" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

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
          svg.capital-chart { display: block; margin: 0.4em 0 0.8em 0; font-family: sans-serif; font-size: 12px; }
          svg.capital-chart .grid { stroke: #ddd; stroke-width: 1; }
          svg.capital-chart .axis { stroke: #444; stroke-width: 1; }
          svg.capital-chart .capital { fill: none; stroke: #1f5fa8; stroke-width: 2; }
          svg.capital-chart .index { fill: none; stroke: #c8641e; stroke-width: 1.5; stroke-dasharray: 6 3; }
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
      <xsl:apply-templates select="NotValued"/>
      <xsl:apply-templates select="PerformanceReport"/>
      <xsl:apply-templates select="DailyCapital"/>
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

  <!-- The total capital of each day of the period as a line over a grid of
       amounts and dates, and the comparison index, where the report has its
       closes, scaled to start at the capital of its first day. Each day sits
       at its place in the period, so a portfolio begun within it starts late. -->
  <!-- What the report could not value is said before any figure. -->
  <xsl:template match="NotValued">
    <div class="notValued">
      <p>Some figures of this report are not the market's:</p>
      <ul>
        <xsl:for-each select="StandIn">
          <li><xsl:value-of select="concat(@code, ': no close could be had on ', @days,
                                           ' days from ', @from, ' to ', @to,
                                           '; valued at the portfolio trade price.')"/></li>
        </xsl:for-each>
        <xsl:for-each select="DaysNotRecorded">
          <li><xsl:value-of select="concat('No daily record of ', @days, ' days from ', @from, ' to ', @to,
                                           ': not valued.')"/></li>
        </xsl:for-each>
      </ul>
    </div>
  </xsl:template>

  <xsl:template match="DailyCapital">
    <h3>Daily capital</h3>
    <xsl:if test="@indexUnknownFrom">
      <p class="none"><xsl:value-of select="concat('The close of ', @index, ' could not be had from ',
                                                   @indexUnknownFrom, ' on.')"/></p>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="DayCapital">
        <xsl:call-template name="capitalChart"/>
      </xsl:when>
      <xsl:otherwise><p class="none">No daily capital records cover the period.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="capitalChart">
    <!-- The plot area within the picture. -->
    <xsl:variable name="left" select="110"/>
    <xsl:variable name="right" select="700"/>
    <xsl:variable name="top" select="40"/>
    <xsl:variable name="bottom" select="270"/>
    <xsl:variable name="firstIndexed" select="DayCapital[@index &gt; 0][1]"/>
    <xsl:variable name="scale">
      <xsl:choose>
        <xsl:when test="$firstIndexed"><xsl:value-of select="$firstIndexed/@total div $firstIndexed/@index"/></xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="indexed" select="DayCapital[@index &gt; 0 and $scale != 0]"/>
    <xsl:variable name="lowestTotal">
      <xsl:for-each select="DayCapital"><xsl:sort select="@total" data-type="number"/>
        <xsl:if test="position() = 1"><xsl:value-of select="@total"/></xsl:if></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="highestTotal">
      <xsl:for-each select="DayCapital"><xsl:sort select="@total" data-type="number" order="descending"/>
        <xsl:if test="position() = 1"><xsl:value-of select="@total"/></xsl:if></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="lowestIndex">
      <xsl:for-each select="$indexed"><xsl:sort select="@index * $scale" data-type="number"/>
        <xsl:if test="position() = 1"><xsl:value-of select="@index * $scale"/></xsl:if></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="highestIndex">
      <xsl:for-each select="$indexed"><xsl:sort select="@index * $scale" data-type="number" order="descending"/>
        <xsl:if test="position() = 1"><xsl:value-of select="@index * $scale"/></xsl:if></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="low">
      <xsl:choose>
        <xsl:when test="$indexed and number($lowestIndex) &lt; number($lowestTotal)"><xsl:value-of select="$lowestIndex"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$lowestTotal"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="high">
      <xsl:choose>
        <xsl:when test="$indexed and number($highestIndex) &gt; number($highestTotal)"><xsl:value-of select="$highestIndex"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$highestTotal"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <!-- A flat line still gets a scale: a tenth of its amount, or 10. -->
    <xsl:variable name="span">
      <xsl:choose>
        <xsl:when test="$high - $low &gt; 0"><xsl:value-of select="$high - $low"/></xsl:when>
        <xsl:when test="$high != 0"><xsl:value-of select="$high * (($high &gt; 0) - ($high &lt; 0)) div 10"/></xsl:when>
        <xsl:otherwise>10</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="step">
      <xsl:call-template name="roundStep"><xsl:with-param name="rough" select="$span div 5"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="axisLow" select="floor($low div $step) * $step"/>
    <xsl:variable name="axisHighRounded" select="ceiling($high div $step) * $step"/>
    <xsl:variable name="axisHigh">
      <xsl:choose>
        <xsl:when test="$axisHighRounded &gt; $axisLow"><xsl:value-of select="$axisHighRounded"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$axisLow + $step"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="dayWidth">
      <xsl:choose>
        <xsl:when test="@days &gt; 1"><xsl:value-of select="($right - $left) div (@days - 1)"/></xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="unitHeight" select="($bottom - $top) div ($axisHigh - $axisLow)"/>
    <xsl:variable name="labelEvery">
      <xsl:choose>
        <xsl:when test="@days &gt; 7"><xsl:value-of select="ceiling((@days - 1) div 6)"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <svg class="capital-chart" width="760" height="310" viewBox="0 0 760 310" role="img">
      <title><xsl:value-of select="concat('Daily capital from ', DayCapital[1]/@date, ' to ', DayCapital[last()]/@date)"/></title>
      <xsl:call-template name="amountLines">
        <xsl:with-param name="value" select="$axisLow"/><xsl:with-param name="step" select="$step"/>
        <xsl:with-param name="last" select="$axisHigh"/><xsl:with-param name="axisLow" select="$axisLow"/>
        <xsl:with-param name="unitHeight" select="$unitHeight"/><xsl:with-param name="left" select="$left"/>
        <xsl:with-param name="right" select="$right"/><xsl:with-param name="bottom" select="$bottom"/>
      </xsl:call-template>
      <line class="axis x-axis" x1="{$left}" y1="{$bottom}" x2="{$right}" y2="{$bottom}"/>
      <line class="axis y-axis" x1="{$left}" y1="{$top}" x2="{$left}" y2="{$bottom}"/>
      <xsl:for-each select="DayCapital[@day mod $labelEvery = 0]">
        <xsl:variable name="x" select="format-number($left + @day * $dayWidth, '0.##')"/>
        <line class="axis x-tick" x1="{$x}" y1="{$bottom}" x2="{$x}" y2="{$bottom + 5}"/>
        <text class="x-label" x="{$x}" y="{$bottom + 20}" text-anchor="middle"><xsl:value-of select="@date"/></text>
      </xsl:for-each>
      <polyline class="capital">
        <xsl:attribute name="points">
          <xsl:for-each select="DayCapital">
            <xsl:if test="position() &gt; 1"><xsl:text> </xsl:text></xsl:if>
            <xsl:value-of select="concat(format-number($left + @day * $dayWidth, '0.##'), ',', format-number($bottom - (@total - $axisLow) * $unitHeight, '0.##'))"/>
          </xsl:for-each>
        </xsl:attribute>
      </polyline>
      <line class="capital" x1="{$left}" y1="16" x2="{$left + 25}" y2="16"/>
      <text class="legend" x="{$left + 31}" y="20">Total capital</text>
      <xsl:if test="$indexed">
        <polyline class="index">
          <xsl:attribute name="points">
            <xsl:for-each select="$indexed">
              <xsl:if test="position() &gt; 1"><xsl:text> </xsl:text></xsl:if>
              <xsl:value-of select="concat(format-number($left + @day * $dayWidth, '0.##'), ',', format-number($bottom - (@index * $scale - $axisLow) * $unitHeight, '0.##'))"/>
            </xsl:for-each>
          </xsl:attribute>
        </polyline>
        <line class="index" x1="{$left + 150}" y1="16" x2="{$left + 175}" y2="16"/>
        <text class="legend" x="{$left + 181}" y="20">
          <xsl:value-of select="concat(@index, ', scaled to the capital of ', $firstIndexed/@date)"/>
        </text>
      </xsl:if>
    </svg>
  </xsl:template>

  <!-- 1, 2 or 5 times a power of ten, the first at least as large as rough. -->
  <xsl:template name="roundStep">
    <xsl:param name="rough"/>
    <xsl:param name="step" select="0.01"/>
    <xsl:choose>
      <xsl:when test="$step &gt;= $rough"><xsl:value-of select="$step"/></xsl:when>
      <xsl:when test="$step * 2 &gt;= $rough"><xsl:value-of select="$step * 2"/></xsl:when>
      <xsl:when test="$step * 5 &gt;= $rough"><xsl:value-of select="$step * 5"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="roundStep">
          <xsl:with-param name="rough" select="$rough"/><xsl:with-param name="step" select="$step * 10"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A grid line with its amount at each step from value up to last. -->
  <xsl:template name="amountLines">
    <xsl:param name="value"/>
    <xsl:param name="step"/>
    <xsl:param name="last"/>
    <xsl:param name="axisLow"/>
    <xsl:param name="unitHeight"/>
    <xsl:param name="left"/>
    <xsl:param name="right"/>
    <xsl:param name="bottom"/>
    <xsl:if test="$value &lt;= $last + $step div 2">
      <xsl:variable name="y" select="format-number($bottom - ($value - $axisLow) * $unitHeight, '0.##')"/>
      <line class="grid" x1="{$left}" y1="{$y}" x2="{$right}" y2="{$y}"/>
      <text class="y-label" x="{$left - 8}" y="{$y + 4}" text-anchor="end">
        <xsl:choose>
          <xsl:when test="$step &gt;= 1"><xsl:value-of select="format-number($value, '#,##0;-#,##0')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="format-number($value, '#,##0.00;-#,##0.00')"/></xsl:otherwise>
        </xsl:choose>
      </text>
      <xsl:call-template name="amountLines">
        <xsl:with-param name="value" select="$value + $step"/><xsl:with-param name="step" select="$step"/>
        <xsl:with-param name="last" select="$last"/><xsl:with-param name="axisLow" select="$axisLow"/>
        <xsl:with-param name="unitHeight" select="$unitHeight"/><xsl:with-param name="left" select="$left"/>
        <xsl:with-param name="right" select="$right"/><xsl:with-param name="bottom" select="$bottom"/>
      </xsl:call-template>
    </xsl:if>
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
