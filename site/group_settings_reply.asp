<% Set obj = Server.CreateObject("Pelko.cgroup_settings_reply") : obj.Execcgroup_settings_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12l4 4 10-10"/></svg></span>
    <div>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <strong class="group-name"><%%></strong></p>
    <p><a class="button-link back-link" href="group_settings.asp" title="<%%>"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 6l-6 6 6 6"/></svg><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p>
    </div>
  </div>
</section>
<%%><!--#include file="include/footer.inc"-->