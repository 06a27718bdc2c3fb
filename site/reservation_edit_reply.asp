<% Set obj = Server.CreateObject("Pelko.creservation_edit_reply") : obj.Execcreservation_edit_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10 notification%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><%'19%><%'20%><%'21%><%'22%><%'23%><%'24%><%'25%><%'26%><%'27%><%'28%><%'29%><%'30%><%'31%><%'32%><%'33%><%'34%><%'35%><!--#include file="include/promotion_mail.inc"--><%'55 title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel res-result">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'200%>; --fs: <%'201%>;"><%'202%></h1>
<p class="skin-text" style="font-family: <%'203%>; --fs: <%'204%>;"><%'205%></p></div></div>
<%'206 rejection%><section class="panel res-result">
<div class="panel-head"><span class="panel-icon panel-icon--warn"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6"/><path d="M12 16.5v.5"/></svg></span>
<div><%'207%><p class="skin-text res-period" style="font-family: <%'208%>; --fs: <%'209%>;"><%'210%> <%'211%> <%'212%>, <%'213%>:<%'214%> <%'215%> <%'216%> <%'217%> <%'218%>, <%'219%>:<%'220%></p>
<p class="muted"><%'221%></p>
<p><a class="button-link" href="reservation_edit.asp?ID=<%'222%>&amp;orderby=<%'223%>&amp;page=<%'224%>&amp;SearchFor=<%'225%>&amp;SearchWhere=<%'226%>&amp;type=<%'227%>" style="font-family: <%'228%>; --fs: <%'229%>;"><%'230%></a></p></div></div>
<%'231 details%><%'232%><dl class="res-details skin-text" style="font-family: <%'233%>; --fs: <%'234%>;">
<%'235%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/></svg></dt><dd><%'236%></dd></div>
<%'237 period row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/></svg></dt><dd><%'238%> <%'239%> <%'240%>, <%'241%>:<%'242%> <%'243%> <%'244%> <%'245%> <%'246%>, <%'247%>:<%'248%></dd></div>
<%'249 event row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 12V4h8l10 10-8 8z"/><circle cx="7.5" cy="7.5" r="1.2"/></svg></dt><dd><%'250%><span class="swatch" style="background-color: <%'251%>"></span><%'252%></dd></div>
<%'253 item row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M2 13l8-2 4-8 2 1-2 7 6 1 2-2 1 1-2 4-4 1-6 2-4 1z"/></svg></dt><dd><span style="color: <%'254%>"><%'255%></span></dd></div>
<%'256 notes row%><div class="res-detail res-notes"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 4h14v16H5z"/><path d="M8 9h8M8 13h8M8 17h5"/></svg></dt><dd><%'257%></dd></div>
<%'258 time row%><div class="res-detail muted"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 4L7 20M17 4l-2 16M4 9h16M3 15h16"/></svg></dt><dd><%'259%> &middot; #<%'260%></dd></div>
<%'261 rows end%></dl>
<%'262 result end%></section>
<%'263%><!--#include file="include/footer.inc"-->
