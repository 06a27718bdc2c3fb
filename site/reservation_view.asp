<% Set obj = Server.CreateObject("Pelko.creservation_view") : obj.Execcreservation_view %><%%><%%><%%><%%><%%><%%><%%><%%><%'guard%><%%><%'document%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="listTexts" data-question="<%%>" data-series="<%%>">
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_lists.css">
<script src="scripts/reservation_list.js" defer></script>
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel list-panel" style="border-top-color: <%%>;">
  <div class="list-title" style="font-family: <%%>; --fs: <%%>;">
    <h1 class="panel-title"><%%></h1>
    <p class="muted"><%%></p>
  </div>
  <%'search form%><form class="list-search" method="get" action="reservation_view.asp"><%%>
    <div class="search-grid" style="background-color: <%%>;">
      <label class="search-cell" for="SearchFor" style="background-color: <%%>;"><span id="rv-search-for" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></label>
      <div class="search-cell" style="background-color: <%%>;"><input class="inputBox" type="search" id="SearchFor" name="SearchFor" value="<%%>"></div>
      <label class="search-cell" for="SearchWhere" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></label>
      <div class="search-cell" style="background-color: <%%>;"><input type="hidden" name="QueueNrBarIsSet" value="<%%>">
        <select class="inputBox" id="SearchWhere" name="SearchWhere">
          <option value="All"<%%> selected<%'option close%>><%%></option>
          <option value="Reservation_Name"<%%> selected<%'option close%>><%%></option>
          <option value="Date_Start"<%%> selected<%'option close%>><%%></option>
          <option value="Date_End"<%%> selected<%'option close%>><%%></option>
          <option value="Sign"<%%> selected<%'option close%>><%%></option>
          <option value="Event"<%%> selected<%'option close%>><%%></option>
          <option value="QueueNr"<%%> selected<%'option close%>><%%></option>
        </select>
      </div>
      <div class="search-cell search-go" style="background-color: <%%>;"><button class="inputSubmit" type="submit" aria-labelledby="rv-search-for"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="10.5" cy="10.5" r="6.5"/><path d="M15.5 15.5l5 5"/></svg></button></div>
    </div>
  </form>
  <%'list head%><div class="table-scroll">
  <table class="list-table row-cards">
    <thead><%%>
      <tr class="list-head list-head--sort">
        <th class="row-actions"><span hidden id="rv-sort-descending"><%%></span><span hidden id="rv-sort-ascending"><%%></span></th>
        <th class="col-person" colspan="10"><a class="sort" href="reservation_view.asp?orderby=Reservation_Name_Up&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Reservation_Name rv-sort-descending">&#9660;</a><span id="rv-head-Reservation_Name" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="reservation_view.asp?orderby=Reservation_Name_Down&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Reservation_Name rv-sort-ascending">&#9650;</a></th>
        <th class="col-date"><a class="sort" href="reservation_view.asp?orderby=Date_Start_Up&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Date_Start rv-sort-descending">&#9660;</a><span id="rv-head-Date_Start" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="reservation_view.asp?orderby=Date_Start_Down&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Date_Start rv-sort-ascending">&#9650;</a></th>
        <th class="col-date"><a class="sort" href="reservation_view.asp?orderby=Date_End_Up&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Date_End rv-sort-descending">&#9660;</a><span id="rv-head-Date_End" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="reservation_view.asp?orderby=Date_End_Down&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Date_End rv-sort-ascending">&#9650;</a></th>
        <th class="col-item"><a class="sort" href="reservation_view.asp?orderby=Sign_Up&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Sign rv-sort-descending">&#9660;</a><span id="rv-head-Sign" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="reservation_view.asp?orderby=Sign_Down&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Sign rv-sort-ascending">&#9650;</a></th>
        <th class="col-event"><a class="sort" href="reservation_view.asp?orderby=Event_Up&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Event rv-sort-descending">&#9660;</a><span id="rv-head-Event" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="reservation_view.asp?orderby=Event_Down&amp;page=<%%>1<%'sort search%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="rv-head-Event rv-sort-ascending">&#9650;</a></th>
      </tr><%'queue labels%>
      <tr class="list-head list-head--queue">
        <th class="row-actions"></th>
        <th class="col-person" colspan="11"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th>
        <th class="col-date"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th>
        <th class="col-date"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th>
        <th class="col-item"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th>
        <th class="col-event"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th>
      </tr><%%>
      <tr class="queue-bar">
        <td class="row-actions"></td>
        <td class="qb-label" colspan="2" style="background-color: <%%>;"><span style="font-family: <%%>; font-size: calc(0.625rem + 0.125rem * <%%>); color: <%%>;"><%%></span></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">2</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">3</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">4</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">5</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">6</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">7</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">8</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">9</span><%'bar cell end%></td>
        <td class="qb-pos" style="background-color: <%%>;"><%%><span class="qb-fill" style="font-family: <%%>; color: <%%>;">10</span><%'bar cell end%></td>
        <td class="qb-end" colspan="4" style="background-color: <%%>;"></td>
      </tr><%'table body%>
    </thead>
    <tbody><%'list row%>
      <tr class="list-row">
        <td class="row-actions"><%'edit link%><a class="row-action" href="reservation_edit.asp?type=1&amp;ID=<%%>&amp;orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'delete link%><a class="row-action row-action--delete" href="reservation_delete_reply.asp?type=1&amp;ID=<%%>&amp;orderby=<%%>&amp;intPage=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>&amp;RecurrRefId=<%%>" data-confirm-delete><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'actions end%></td><%%><%'queue cells%>
        <td class="qpos qpos--lead" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'queue pad%>
        <td class="qpos" style="background-color: <%%>;"></td><%'queue position%>
        <td class="qpos qpos--name"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td><%'last queue pad%>
        <td class="qpos"></td><%'name cell%>
        <td class="name-cell" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td>
        <td class="pad" style="background-color: <%%>;"></td><%'start date%>
        <td class="col-date" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <span class="time"><%'end date%></span></span></td>
        <td class="col-date" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <span class="time"><%'item cell%></span></span></td>
        <td class="col-item" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'event cell%></span></td>
        <td class="col-event" style="background-color: <%%>;"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'row end%></span></td>
      </tr><%'list foot%>
    </tbody>
  </table>
  </div>
  <nav class="list-nav"><%'previous link%>
    <a class="button-link" href="reservation_view.asp?orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" rel="prev"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;">&#8592; <%%></span></a><%'after previous%><%'next link%>
    <a class="button-link" href="reservation_view.asp?orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" rel="next"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> &#8594;</span></a><%'after next%>
  </nav><%%><%'nothing visible%>
  <p class="list-empty"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></p><%'nothing found%>
  <p class="list-empty"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></p><%'after the list%>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%>
</section>
<!--#include file="include/footer.inc"-->