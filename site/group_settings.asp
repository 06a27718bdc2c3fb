<% Set obj = Server.CreateObject("Pelko.cgroup_settings") : obj.Execcgroup_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><%'19%><%'20%><%'21%><%'22%><%'23%><%'24%><%'25%><%'26%><%'27%><%'28%><%'29%><%'30%><%'31%><%'32%><%'33%><%'34%><%'35%><%'36%><%'37%><%'38%><%'39%><%'40%><%'41%><!--#include file="include/head.inc"--><script src="scripts/group_settings.js" defer></script>
<link rel="stylesheet" href="css/items.css">
<link rel="stylesheet" href="css/users.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel group-panel">
<div class="list-title" style="background-color: <%%>"><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div>
<div class="group-body skin-text" style="font-family: <%%>; --fs: <%%>;">
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><form class="group-form" method="post" action="group_settings.asp">
<div class="group-head" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><h2 class="group-title"><%%></h2></div>
<div class="group-pick" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="group-field"><span><%%></span><select class="inputBox" name="GroupBox" data-autosubmit><%%><option value="<%%>" selected><%%></option><%%><option value="<%%>"><%%></option><%%></select></label>
<label class="group-field"><span><%%></span><select class="inputBox" name="StandardGroupBox"<%%> disabled<%%>><%%><option value="<%%>" selected><%%></option><%%><option value="<%%>"><%%></option><%%></select></label>
</div>
<div class="group-users" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<select class="inputBox user-box" name="UserBox" multiple size="8" aria-label="UserBox"><%%><option value="<%%>"><%%></option><%%></select>
<%%><div class="move-control"><%%><span class="move-same" aria-hidden="true">=</span><%%><span class="move-arrows"></span><%%><button class="inputSubmit" type="submit" name="Assign" value="1" style="font-family: <%%>; --fs: <%%>;">&#8644;</button></div>
<%%><select class="inputBox user-box" name="GroupUserBox" multiple size="8" aria-label="GroupUserBox"><%%><option value="<%%>"><%%></option><%%></select>
</div>
<div class="grid-title" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><h2 class="group-title"><%%> <span class="group-name"><%%></span></h2></div>
<div class="table-wrap"><table class="rights-grid">
<thead><tr><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="col-head"><%%></span></th></tr></thead>
<tbody>
<%%><tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%><br><%%></th><td class="right-cell" style="background-color: <%%>;"><%%><input type="checkbox" name="C<%%>_Visible" value="ON" aria-label="V"<%%> checked<%%>><%%><span class="no-right" aria-hidden="true">&middot;</span><%%></td><td class="right-cell" style="background-color: <%%>;"><%%><input type="checkbox" name="C<%%>_View" value="ON" aria-label="S"<%%> checked<%%>><%%><span class="no-right" aria-hidden="true">&middot;</span><%%></td><td class="right-cell" style="background-color: <%%>;"><%%><input type="checkbox" name="C<%%>_Add" value="ON" aria-label="I"<%%> checked<%%>><%%><span class="no-right" aria-hidden="true">&middot;</span><%%></td><td class="right-cell" style="background-color: <%%>;"><%%><input type="checkbox" name="C<%%>_Edit" value="ON" aria-label="U"<%%> checked<%%>><%%><span class="no-right" aria-hidden="true">&middot;</span><%%></td><td class="right-cell" style="background-color: <%%>;"><%%><input type="checkbox" name="C<%%>_Delete" value="ON" aria-label="D"<%%> checked<%%>><%%><span class="no-right" aria-hidden="true">&middot;</span><%%></td></tr>
<%%></tbody></table></div>
<div class="group-notes" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="notes-label" for="GroupRightNotes"><%%></label>
<textarea class="inputBox" id="GroupRightNotes" name="GroupRightNotes" rows="5"><%%></textarea>
<p class="muted"><%%></p>
</div>
<div class="group-buttons" style="font-family: <%%>; --fs: <%%>;"><%%><button class="inputSubmit" type="submit" name="BenutzergruppeAnpassen" value="1"><%%></button><%%></div>
</form>
<%%><p class="group-new"><a href="dropdownboxes_add_or_edit.asp?DropDownBoxName=<%%>"><%%></a></p>
<%%></div>
</section>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/footer.inc"-->